// termsim's protocol engine on any byte stream from a client: every event the
// decoder finds goes to the terminal as the server hands it on, and every
// reply must be a frame again. The terminal commits into a real store in a
// scratch folder of this process, so a mended write session (see
// frame_stream_mutator.cpp) runs through the commit and the play command.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame.h"
#include "terminal.h"
#include "wave_package.h"

namespace {

// A folder of its own for this process's store: in memory where the system
// offers one, since every commit syncs a dozen files. Removed at exit.
std::string makeScratchFolder() {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : P_tmpdir;
    std::string pattern = std::string(base) + "/termsim-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// What the terminal works with besides the bytes: store, log and player,
// shared by all inputs of a run as one termsim process shares them.
class TerminalWorld {
public:
    TerminalWorld()
        : folder_(makeScratchFolder()),
          store_(folder_, format_),
          log_("/dev/null", 1ull << 40),
          player_(store_, format_, "") {
        std::string error;
        std::vector<uint8_t> committed;  // a new folder: none
        if (!store_.open(committed, error)) std::abort();
    }
    ~TerminalWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TerminalWorld(const TerminalWorld&) = delete;
    TerminalWorld& operator=(const TerminalWorld&) = delete;

    termsim::Terminal makeTerminal() {
        termsim::DeviceIdentity device;
        device.offerFeatures = proto::kKnownFeatures;  // compressed streams too
        return termsim::Terminal(device, termsim::Faults(), store_, log_, player_, {});
    }

private:
    const termsim::WavFormat format_;
    const std::string folder_;
    termsim::Store store_;
    termsim::RequestLog log_;
    const termsim::Player player_;
};

void checkReplies(const termsim::Outbox& outbox) {
    for (const std::vector<uint8_t>& bytes : outbox) {
        proto::FrameDecoder decoder;
        proto::Frame frame;
        decoder.feed(bytes.data(), bytes.size());
        if (decoder.next(frame) != proto::DecodeResult::FrameReady) std::abort();
    }
}

void deliver(termsim::Terminal& terminal, proto::DecodeResult result, const proto::Frame& frame,
             termsim::Outbox& outbox) {
    switch (result) {
        case proto::DecodeResult::FrameReady:
            terminal.onFrame(frame, outbox);
            break;
        case proto::DecodeResult::UnknownType:
            terminal.onUnknownFrame(frame, outbox);
            break;
        default:
            terminal.onDamagedFrame(outbox);
            break;
    }
}

}  // namespace

// termsim prints a line per request; the fuzzer's own report is on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TerminalWorld world;
    termsim::Terminal terminal = world.makeTerminal();
    terminal.onConnected();
    proto::FrameDecoder decoder;
    decoder.feed(data, size);
    proto::Frame frame;
    for (proto::DecodeResult r; (r = decoder.next(frame)) != proto::DecodeResult::NeedMore;) {
        termsim::Outbox outbox;
        deliver(terminal, r, frame, outbox);
        checkReplies(outbox);
        // As the server does when it hands the replies to the link.
        for (const std::vector<uint8_t>& reply : outbox) terminal.onReplySent(reply);
    }
    // Only a verified, well-formed package may ever become the committed one.
    const std::vector<uint8_t>& committed = terminal.committed();
    if (!committed.empty() && !proto::wavepkg::isWellFormed(committed.data(), committed.size())) {
        std::abort();
    }
    terminal.onDisconnected();
    return 0;
}
