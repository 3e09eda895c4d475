// termsim's protocol engine on any byte stream from a client: every frame the
// decoder finds goes to the terminal, whose replies must be frames again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame.h"
#include "terminal.h"

namespace {

void checkReplies(const termsim::Outbox& outbox) {
    for (const std::vector<uint8_t>& bytes : outbox) {
        proto::FrameDecoder decoder;
        proto::Frame frame;
        decoder.feed(bytes.data(), bytes.size());
        if (decoder.next(frame) != proto::DecodeResult::FrameReady) std::abort();
    }
}

}  // namespace

// termsim prints a line per request; the fuzzer's own report is on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The store is never reached: a commit needs a CRC-32 that matches.
    static termsim::Store store("/nonexistent/termsim-fuzz", termsim::WavFormat());
    static termsim::RequestLog log("/dev/null");
    static const termsim::Player player(store, termsim::WavFormat(), "");
    termsim::Terminal terminal(termsim::DeviceIdentity(), termsim::Faults(), store, log, player,
                               {});
    terminal.onConnected();
    proto::FrameDecoder decoder;
    decoder.feed(data, size);
    proto::Frame frame;
    for (proto::DecodeResult r; (r = decoder.next(frame)) != proto::DecodeResult::NeedMore;) {
        termsim::Outbox outbox;
        if (r == proto::DecodeResult::FrameReady) {
            terminal.onFrame(frame, outbox);
        } else {
            terminal.onDamagedFrame(outbox);
        }
        checkReplies(outbox);
    }
    terminal.onDisconnected();
    return 0;
}
