/*
 * Keeps the terminal's key and decides what a connection may do with it. onHello issues a
 * challenge and records its transcript, onProof checks the client's proof against it and derives
 * the session key, and checkCommand then verifies each signed command with that key. The
 * challenge, proof and command number belong to one connection; the failure count and the pause
 * outlast it.
 */
#include "key_guard.h"

#include <string>

#include "status_answer.h"

namespace termsim {
namespace {

using proto::Status;

}  // namespace

KeyGuard::KeyGuard(const KeySettings& settings)
    : iterations_(settings.iterations),
      mostFailures_(settings.mostFailures),
      lockout_(settings.lockoutSeconds) {
    // required_ stays false here, and the handshake requests are then answered with Refused.
    if (settings.passphrase.empty()) return;
    required_ = proto::randomBytes(salt_.data(), salt_.size()) &&
                proto::stretchPassphrase(settings.passphrase, salt_.data(), salt_.size(),
                                         iterations_, key_);
    if (!required_) RequestLog::note("termsim: the key could not be set; serving without one");
}

KeyGuard::~KeyGuard() {
    proto::wipeSecret(key_.data(), key_.size());
    proto::wipeSecret(sessionKey_.data(), sessionKey_.size());
}

uint8_t KeyGuard::recordFlags() const {
    if (!required_) return 0;
    return proven_ ? proto::kKeyRequired | proto::kKeyProven : proto::kKeyRequired;
}

// failures_ and lockedUntil_ are left alone on purpose of the rule: reconnecting or sending a new
// hello neither clears the count of wrong proofs nor ends a pause.
void KeyGuard::forgetConnection() {
    challenged_ = false;
    proven_ = false;
    proto::wipeSecret(sessionKey_.data(), sessionKey_.size());
    anySigned_ = false;
    lastSigned_ = 0;
}

unsigned KeyGuard::lockedSecondsLeft() const {
    const Clock::time_point now = now_();
    if (now >= lockedUntil_) return 0;
    // Rounding up keeps the result above 0 for as long as the pause lasts, since callers read 0 as
    // not locked: 0.2 s left gives 1.
    const auto left = std::chrono::ceil<std::chrono::seconds>(lockedUntil_ - now);
    return static_cast<unsigned>(left.count());
}

// A new handshake starts the connection over: what it proved before is gone.
std::vector<uint8_t> KeyGuard::onHello(const proto::Frame& frame, LogEntry& entry) {
    proto::KeyHello hello;
    if (!proto::decode(frame.payload, hello)) return statusAnswer(entry, Status::BadRequest);
    if (!required_) return statusAnswer(entry, Status::Refused);
    // A malformed hello has returned by now and changes nothing. From here on the earlier proof is
    // lost, even if the version or the pause then turns this hello away.
    forgetConnection();
    if (hello.version != proto::kKeyExchangeVersion) {
        return statusAnswer(entry, Status::BadRequest);
    }
    if (const unsigned left = lockedSecondsLeft()) {
        return statusAnswer(entry, Status::KeyLocked, left);
    }
    proto::KeyHelloReply reply;
    if (!proto::randomBytes(reply.terminal.data(), reply.terminal.size())) {
        return statusAnswer(entry, Status::Refused);
    }
    reply.salt = salt_;
    reply.iterations = iterations_;
    transcript_.client = hello.client;
    transcript_.terminal = reply.terminal;
    transcript_.salt = salt_;
    transcript_.iterations = iterations_;
    challenged_ = true;
    entry.status = "challenged";
    return proto::encode(reply);
}

// One proof per challenge: right or wrong, the challenge is spent.
std::vector<uint8_t> KeyGuard::onProof(const proto::Frame& frame, LogEntry& entry) {
    proto::KeyProof proof;
    if (!proto::decode(frame.payload, proof)) return statusAnswer(entry, Status::BadRequest);
    if (!required_) return statusAnswer(entry, Status::Refused);
    if (!challenged_) return statusAnswer(entry, Status::OutOfSequence);
    // Cleared before the pause and the proof are checked, so every return below needs a new hello
    // before another proof is taken.
    challenged_ = false;
    if (const unsigned left = lockedSecondsLeft()) {
        return statusAnswer(entry, Status::KeyLocked, left);
    }
    proto::MacValue expected{};
    proto::KeyProof mine;
    if (!proto::clientProof(key_, transcript_, expected) ||
        !proto::sameMac(proof.proof, expected)) {
        return refuseProof(entry);
    }
    if (!proto::terminalProof(key_, transcript_, mine.proof) ||
        !proto::sessionKey(key_, transcript_, sessionKey_)) {
        return statusAnswer(entry, Status::Refused);
    }
    failures_ = 0;
    proven_ = true;
    entry.status = "ok";
    return proto::encodeProofReply(mine);
}

std::vector<uint8_t> KeyGuard::refuseProof(LogEntry& entry) {
    // With mostFailures_ at 3, the third wrong proof starts the pause but is itself still answered
    // KeyRefused; KeyLocked comes from the next hello or proof. The count restarts at 0, so three
    // more tries follow the pause.
    if (++failures_ < mostFailures_) return statusAnswer(entry, Status::KeyRefused);
    failures_ = 0;
    lockedUntil_ = now_() + lockout_;
    RequestLog::note("termsim: " + std::to_string(mostFailures_) +
                     " wrong key proofs in a row; no proof is taken for " +
                     std::to_string(lockout_.count()) + " s");
    return statusAnswer(entry, Status::KeyRefused);
}

Status KeyGuard::checkCommand(const proto::Frame& frame, proto::SignedCommand& out) {
    if (!proto::decode(frame.payload, out)) {
        proto::CommandRequest plain;
        // A well-formed command without a signature gets KeyNeeded, which tells the client what is
        // lacking; anything else is a bad request.
        return proto::decode(frame.payload, plain) ? Status::KeyNeeded : Status::BadRequest;
    }
    proto::MacValue expected{};
    if (!proto::commandMac(sessionKey_, frame.sequence, out, expected) ||
        !proto::sameMac(out.mac, expected)) {
        return Status::KeyRefused;
    }
    // The signature is checked first, so a forged frame cannot move lastSigned_ on. After number
    // 7, both 6 and 7 are refused and 8 is taken; anySigned_ lets the first command carry any
    // number, 0 included.
    if (anySigned_ && frame.sequence <= lastSigned_) return Status::KeyRefused;
    anySigned_ = true;
    lastSigned_ = frame.sequence;
    return Status::Ok;
}

}  // namespace termsim
