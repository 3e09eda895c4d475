// The terminal's key (--key-file): what it needs before it takes a write,
// a command or a package read on a connection, the handshake by which a
// connection earns that, the signature every command of such a connection
// must carry, and the pause after too many wrong proofs. A terminal without
// a key answers the handshake as one that holds none and needs nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "frame.h"
#include "key_exchange.h"
#include "messages.h"
#include "request_log.h"

namespace termsim {

struct KeySettings {
    std::string passphrase;  // empty: the terminal holds no key
    uint32_t iterations = proto::kDefaultKeyIterations;
    // After this many wrong proofs in a row, no proof is taken for
    // lockoutSeconds (--key-lockout).
    unsigned mostFailures = 3;
    unsigned lockoutSeconds = 60;
};

class KeyGuard {
public:
    using Clock = std::chrono::steady_clock;

    // Stretches the passphrase with a salt of its own, as a terminal does
    // when its key is set; the passphrase is not kept.
    explicit KeyGuard(const KeySettings& settings);
    ~KeyGuard();
    KeyGuard(const KeyGuard&) = delete;
    KeyGuard& operator=(const KeyGuard&) = delete;

    bool required() const { return required_; }
    // The connection has proven the key (always false without one).
    bool proven() const { return proven_; }
    // The record's key flags (key_exchange.h).
    uint8_t recordFlags() const;

    // A new connection, or the old one gone: it has proven nothing.
    void forgetConnection();

    // The answers to the two handshake requests; `entry` gets their status.
    std::vector<uint8_t> onHello(const proto::Frame& frame, LogEntry& entry);
    std::vector<uint8_t> onProof(const proto::Frame& frame, LogEntry& entry);

    // Checks a command of a proven connection: its signature for the frame
    // it came in, and that its sequence number is past the last one taken,
    // so that no command of the connection is taken twice. Ok, with the
    // command and the package digest it names in `out`, or the status to
    // refuse it with.
    proto::Status checkCommand(const proto::Frame& frame, proto::SignedCommand& out);

    // The clock the pause is judged on, for the tests of the guard itself.
    void setClock(Clock::time_point (*now)()) { now_ = now; }

private:
    std::vector<uint8_t> refuseProof(LogEntry& entry);
    unsigned lockedSecondsLeft() const;

    bool required_ = false;
    proto::KeyBytes key_{};
    proto::KeySalt salt_{};
    uint32_t iterations_ = 0;
    unsigned mostFailures_ = 0;
    std::chrono::seconds lockout_{0};
    Clock::time_point (*now_)() = &Clock::now;
    unsigned failures_ = 0;
    Clock::time_point lockedUntil_{};

    // This connection's handshake: its transcript while the client's proof
    // is awaited, then the session key and the last signed command's number.
    bool challenged_ = false;
    proto::KeyTranscript transcript_;
    bool proven_ = false;
    proto::KeyBytes sessionKey_{};
    bool anySigned_ = false;
    uint32_t lastSigned_ = 0;
};

}  // namespace termsim
