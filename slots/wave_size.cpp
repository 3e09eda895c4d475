#include "wave_size.h"

#include <cstdint>
#include <cstdio>

unsigned long WaveSizeOfLength(long long length) {
    constexpr long long kFailureValue = 0xFFFFFFFFll;
    if (length < 0 || length >= kFailureValue) return 0;
    return static_cast<unsigned long>(length);
}

bool IsAcceptedWaveSize(unsigned long size) { return size >= 1 && size <= kLargestWaveFile; }

void FormatWaveSize(unsigned long size, char (&text)[kWaveSizeTextSize]) {
    // Counted in hundredths of a kilobyte with integers: the C runtimes differ
    // on how "%.2f" rounds an exact half (0.125 kB), and the slot must show
    // 0.13 whichever runtime the program is linked with. An accepted size
    // times 100 is counted in 64 bits, alike in every build.
    const unsigned hundredths =
        static_cast<unsigned>((static_cast<uint64_t>(size) * 100 + 512) / 1024);
    std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
}
