// What decoding an audio-coded write costs a terminal: for each package
// file, each slot coded as the library codes it (part_coding.h), then
// decoded as termsim decodes it, with the heap that decoding takes at most
// (beside the slot's output and its coded bytes) and its time, against
// inflating the same slot deflated.
//
//   bench_slot_decoding PACKAGE...
//
// prints per package: the slots coded as audio, the decoder's heap peak and
// its median time per slot for both coders.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flac_slot.h"
#include "heap_count.h"
#include "part_coding.h"
#include "wave_package.h"
#include "zlib_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 21;

struct Cost {
    size_t peak = 0;    // bytes
    double micros = 0;  // median of kRepeats
};

template <typename Decode>
Cost measure(Decode decode) {
    Cost cost;
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        heapcount::startPeak();
        const Clock::time_point began = Clock::now();
        if (!decode()) return Cost{};
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - began).count());
        cost.peak = std::max(cost.peak, heapcount::peakSinceStart());
    }
    std::sort(times.begin(), times.end());
    cost.micros = times[times.size() / 2];
    return cost;
}

int report(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes package{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!proto::wavepkg::isWellFormed(package.data(), package.size())) {
        std::fprintf(stderr, "bench_slot_decoding: %s holds no package\n", path);
        return 1;
    }
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    int slots = 0;
    int audio = 0;
    Cost flac;
    Cost inflate;
    double flacMicros = 0;
    double inflateMicros = 0;
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        if (header.present[k] == 0) continue;
        ++slots;
        const uint8_t* slot = package.data() + proto::wavepkg::blockOffset(header, k);
        const uint32_t length = header.length[k];
        const Bytes pieces = proto::codeParts(Bytes(slot, slot + length), {length});
        Bytes out(length);
        const Bytes deflated = proto::deflateBytes(slot, length);
        const Cost inflated = measure([&] {
            return proto::inflateExactly(deflated.data(), deflated.size(), length, out.data());
        });
        inflate.peak = std::max(inflate.peak, inflated.peak);
        inflateMicros += inflated.micros;
        if (static_cast<proto::PartCoding>(pieces[0]) != proto::PartCoding::Flac) continue;
        ++audio;
        const uint8_t* coded = pieces.data() + proto::kPieceHeadSize;
        const size_t size = pieces.size() - proto::kPieceHeadSize;
        const Cost decoded =
            measure([&] { return proto::unflacSlot(coded, size, length, out.data()); });
        flac.peak = std::max(flac.peak, decoded.peak);
        flacMicros += decoded.micros;
    }
    std::printf(
        "%s: %d of %d slots coded as audio; libFLAC decoder at most %.1f KiB, %.2f ms a "
        "slot; inflate at most %.1f KiB, %.2f ms a slot\n",
        path, audio, slots, flac.peak / 1024.0, audio ? flacMicros / audio / 1000 : 0.0,
        inflate.peak / 1024.0, slots ? inflateMicros / slots / 1000 : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_slot_decoding PACKAGE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) status |= report(argv[i]);
    return status;
}
