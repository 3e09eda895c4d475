// The terminal key's handshake on the library's side (docs/protocol.md,
// "Terminal key"): a fresh challenge out, the terminal's challenge and
// stretching back, this side's proof out, the terminal's proof back. Only
// then are the connection's commands signed with the session key.
#include "client_session.h"
#include "key_exchange.h"

namespace proto::client {
namespace {

// A refusal of the handshake as a result: the key's own for its statuses;
// any other status has no place in the handshake.
long keyRefusal(uint16_t status) {
    const long result = refusalResult(status);
    return result == ZQ_ERR_REFUSED ? ZQ_ERR_BAD_REPLY : result;
}

// A terminal's answer to the opening that is not ok: one that holds no key
// refuses it, as one from before keys answers a request it does not know;
// the session then goes on without one.
long keylessOrRefused(uint16_t status) {
    if (status == static_cast<uint16_t>(Status::Refused) ||
        status == static_cast<uint16_t>(Status::BadRequest)) {
        return ZQ_OK;
    }
    return keyRefusal(status);
}

// The plain status reply of a key request that was not ok; false for one
// that is no such reply.
bool refusalOf(const Frame& reply, uint16_t& status) {
    StatusReply answer;
    if (!decode(reply.payload, answer) || answer.status == static_cast<uint16_t>(Status::Ok)) {
        return false;
    }
    status = answer.status;
    return true;
}

}  // namespace

long ClientSession::proveKey(unsigned timeoutMs) {
    KeyHello hello;
    if (!randomBytes(hello.client.data(), hello.client.size())) return ZQ_ERR_ARGUMENT;
    Frame reply;
    uint16_t status = 0;
    long result = exchange(FrameType::KeyHello, encode(hello), timeoutMs, reply, &status);
    if (result == ZQ_ERR_REFUSED) return keylessOrRefused(status);
    if (result != ZQ_OK) return result;
    KeyHelloReply answer;
    if (!decode(reply.payload, answer)) {
        return refusalOf(reply, status) ? keylessOrRefused(status) : ZQ_ERR_BAD_REPLY;
    }
    if (answer.iterations < kMinKeyIterations || answer.iterations > kMaxKeyIterations) {
        return ZQ_ERR_BAD_REPLY;
    }
    KeyTranscript transcript;
    transcript.client = hello.client;
    transcript.terminal = answer.terminal;
    transcript.salt = answer.salt;
    transcript.iterations = answer.iterations;
    return answerChallenge(transcript, timeoutMs);
}

long ClientSession::answerChallenge(const KeyTranscript& transcript, unsigned timeoutMs) {
    KeyBytes key{};
    KeyProof mine;
    MacValue expected{};
    const bool derived = stretchPassphrase(passphrase_, transcript.salt.data(),
                                           transcript.salt.size(), transcript.iterations, key) &&
                         clientProof(key, transcript, mine.proof) &&
                         terminalProof(key, transcript, expected) &&
                         sessionKey(key, transcript, sessionKey_);
    wipeSecret(key.data(), key.size());
    if (!derived) return ZQ_ERR_ARGUMENT;
    Frame reply;
    uint16_t status = 0;
    const long result = exchange(FrameType::KeyProof, encode(mine), timeoutMs, reply, &status);
    if (result != ZQ_OK) return result;
    KeyProof theirs;
    if (!decodeProofReply(reply.payload, theirs)) {
        return refusalOf(reply, status) ? keyRefusal(status) : ZQ_ERR_BAD_REPLY;
    }
    if (!sameMac(theirs.proof, expected)) return ZQ_ERR_KEY_UNPROVEN;
    keyProven_ = true;
    return ZQ_OK;
}

}  // namespace proto::client
