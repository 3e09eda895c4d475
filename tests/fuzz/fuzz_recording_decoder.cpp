// The decoder of both builds (FFmpeg reading from memory through the same
// byte source a file is read through) and the conversion core behind it, on any
// bytes: whatever a file claims to be, it is refused or decoded, and the
// prompt made of what decodes has the length the rate change gives.
#include <cstddef>
#include <cstdint>

#include "ffmpeg_reader.h"
#include "recording_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrun::convertWhatDecodes(decode::openWithFfmpeg(decode::memorySource(data, size)),
                                (size & 1) != 0);
    return 0;
}
