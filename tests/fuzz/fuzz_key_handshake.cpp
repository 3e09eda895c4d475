// The terminal key's handshake with both of its sides real: the library's
// session (ClientSession::start, then signed commands) and the terminal's
// guard (termsim's KeyGuard), joined by a link in memory that hands every
// frame across. The input says which bytes of which frames change on the
// way: records of three bytes, the frame's number (in the order frames
// cross, either way), the byte's place in it and the bits to flip, the
// frame's checksum then made anew. Whatever
// changes, no side may take a proof or a command that the other side did
// not make: the client never holds the terminal proven unless the terminal
// took its proof, and the guard takes no signed command that was changed.
// With no change both sides prove the key and the commands are taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "byte_order.h"
#include "client_session.h"
#include "crc32.h"
#include "frame.h"
#include "key_guard.h"
#include "messages.h"

namespace {

struct Change {
    size_t frame;
    size_t at;
    uint8_t bits;
};

std::vector<Change> changesOf(const uint8_t* data, size_t size) {
    std::vector<Change> changes;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        if (data[i + 2] != 0) changes.push_back({data[i], data[i + 1], data[i + 2]});
    }
    return changes;
}

// The terminal's end: every whole frame from the client goes to the guard,
// whose answer comes back; a command is answered with the guard's verdict.
class GuardedLink : public proto::Link {
public:
    GuardedLink(termsim::KeyGuard& guard, std::vector<Change> changes)
        : guard_(guard), changes_(std::move(changes)) {}

    bool writeAll(const uint8_t* data, size_t length) override {
        std::vector<uint8_t> bytes(data, data + length);
        const bool changed = change(bytes);
        decoder_.feed(bytes.data(), bytes.size());
        proto::Frame frame;
        for (proto::DecodeResult r; (r = decoder_.next(frame)) != proto::DecodeResult::NeedMore;) {
            if (r == proto::DecodeResult::FrameReady) answer(frame, changed);
        }
        return true;
    }

    // Nothing more will come: a failed link, so that no wait is spent.
    int readSome(uint8_t* buffer, size_t capacity, unsigned) override {
        if (pending_.empty()) return -1;
        size_t count = 0;
        while (count < capacity && !pending_.empty()) {
            buffer[count++] = pending_.front();
            pending_.pop_front();
        }
        return static_cast<int>(count);
    }

    unsigned commandsTaken() const { return commandsTaken_; }

private:
    // As a peer on the path would, the frame's checksum is made anew, so
    // that only the key's proofs and signatures can tell.
    // Two changes of one byte may undo each other: what counts is whether
    // the frame that crosses differs from the one sent.
    bool change(std::vector<uint8_t>& frame) {
        const std::vector<uint8_t> sent = frame;
        for (const Change& c : changes_) {
            if (c.frame != crossed_ || frame.size() <= proto::kHeaderSize + proto::kCrcSize)
                continue;
            frame[c.at % (frame.size() - proto::kCrcSize)] ^= c.bits;
        }
        ++crossed_;
        if (frame == sent) return false;
        const size_t body = frame.size() - proto::kCrcSize;
        proto::putU32(&frame[body], proto::crc32(frame.data() + 2, body - 2));
        return true;
    }

    void answer(const proto::Frame& frame, bool changed) {
        termsim::LogEntry entry;
        std::vector<uint8_t> payload;
        if (frame.type == proto::FrameType::KeyHello) {
            payload = guard_.onHello(frame, entry);
        } else if (frame.type == proto::FrameType::KeyProof) {
            payload = guard_.onProof(frame, entry);
        } else if (frame.type == proto::FrameType::Command) {
            proto::SignedCommand command;
            const proto::Status status = guard_.checkCommand(frame, command);
            // A changed command whose signature still holds is a forgery.
            if (status == proto::Status::Ok && changed) std::abort();
            if (status == proto::Status::Ok) ++commandsTaken_;
            proto::StatusReply reply;
            reply.status = static_cast<uint16_t>(status);
            payload = proto::encode(reply);
        } else {
            return;
        }
        std::vector<uint8_t> reply =
            proto::encodeFrame(proto::replyTypeFor(frame.type), frame.sequence, payload);
        change(reply);
        pending_.insert(pending_.end(), reply.begin(), reply.end());
    }

    termsim::KeyGuard& guard_;
    std::vector<Change> changes_;
    size_t crossed_ = 0;
    proto::FrameDecoder decoder_;
    std::deque<uint8_t> pending_;
    unsigned commandsTaken_ = 0;
};

termsim::KeyGuard& guard() {
    static termsim::KeyGuard keyed([] {
        termsim::KeySettings settings;
        settings.passphrase = "fuzzing passphrase";
        settings.iterations = proto::kMinKeyIterations;
        settings.mostFailures = 1u << 30;  // a run's wrong proofs never lock it
        return settings;
    }());
    return keyed;
}

}  // namespace

// termsim's guard notes a lockout on stdout; the fuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    termsim::KeyGuard& terminal = guard();
    terminal.forgetConnection();
    const std::vector<Change> changes = changesOf(data, size);
    GuardedLink link(terminal, changes);
    proto::client::ClientSession client(link);
    client.setPassphrase("fuzzing passphrase");
    const long started = client.start(1000);
    if (client.keyProven() && !terminal.proven()) std::abort();
    if (changes.empty() && (started != ZQ_OK || !client.keyProven())) std::abort();
    if (started == ZQ_OK && client.keyProven()) {
        const long played = client.command(proto::kCommandPlayWave, 0, nullptr, 1000);
        const long linked = client.command(proto::kCommandLinkState, 1, nullptr, 1000);
        if (changes.empty() && (played != ZQ_OK || linked != ZQ_OK || link.commandsTaken() != 2)) {
            std::abort();
        }
    }
    return 0;
}
