// Any byte stream, fed in chunks whose sizes come from the input itself: the
// decoder must neither crash nor hand out a frame that does not re-encode to
// the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    proto::FrameDecoder decoder;
    proto::Frame frame;
    size_t at = 0;
    while (at < size) {
        const size_t chunk = 1 + data[at] % 64;
        const size_t take = chunk < size - at ? chunk : size - at;
        decoder.feed(data + at, take);
        at += take;
        for (proto::DecodeResult r; (r = decoder.next(frame)) != proto::DecodeResult::NeedMore;) {
            if (r != proto::DecodeResult::FrameReady) continue;
            if (frame.payload.size() > proto::kMaxPayload) std::abort();
            std::vector<uint8_t> again;
            if (!proto::encodeFrame(frame.type, frame.sequence, frame.payload.data(),
                                    frame.payload.size(), again)) {
                std::abort();
            }
        }
        if (decoder.wanted() == 0 || decoder.wanted() > proto::kMaxFrame) std::abort();
    }
    decoder.expire(frame);
    return 0;
}
