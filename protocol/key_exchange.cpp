/*
 * Turns the handshake messages and signed commands into payload bytes and back, and computes the
 * MACs that go with them. The challenges, salt and iteration count exchanged make up a
 * KeyTranscript, which macOver authenticates under a different label for each purpose. The session
 * key made that way is the key commandMac takes for the commands that follow. The decoders check
 * the exact payload size first and then read at fixed offsets.
 */
#include "key_exchange.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"

namespace proto {
namespace {

// Separate labels keep a MAC made for one purpose from passing for another: a client's proof sent
// back does not serve as the terminal's. Both sides must use the same text byte for byte.
constexpr char kClientProofLabel[] = "tavrolin key v1 client proof";
constexpr char kTerminalProofLabel[] = "tavrolin key v1 terminal proof";
constexpr char kSessionKeyLabel[] = "tavrolin key v1 session key";
constexpr char kCommandLabel[] = "tavrolin key v1 command";

void append(std::vector<uint8_t>& out, const uint8_t* bytes, size_t size) {
    out.insert(out.end(), bytes, bytes + size);
}

template <size_t N>
void append(std::vector<uint8_t>& out, const std::array<uint8_t, N>& bytes) {
    append(out, bytes.data(), N);
}

void appendLabel(std::vector<uint8_t>& out, const char* label) {
    append(out, reinterpret_cast<const uint8_t*>(label), std::strlen(label) + 1);
}

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    putU32(bytes, value);
    append(out, bytes, sizeof bytes);
}

// The label, NUL included, so that no label is the start of another's text.
bool macOver(const KeyBytes& key, const char* label, const KeyTranscript& transcript,
             MacValue& out) {
    std::vector<uint8_t> text;
    appendLabel(text, label);
    // From here on the sizes are fixed, 16 + 16 + 16 + 4 = 52 bytes, so the fields need no
    // separators. Their order is part of what both sides must agree on.
    append(text, transcript.client);
    append(text, transcript.terminal);
    append(text, transcript.salt);
    appendU32(text, transcript.iterations);
    return hmacSha256(key.data(), key.size(), text.data(), text.size(), out);
}

// The array's type sets how many bytes are read, so the caller must already have checked that the
// payload holds them.
template <size_t N>
void take(const uint8_t* from, std::array<uint8_t, N>& out) {
    std::copy(from, from + N, out.begin());
}

// Reads two bytes unchecked; callers test the payload size first, in the same condition.
bool isOkStatus(const std::vector<uint8_t>& payload) {
    return getU16(payload.data()) == static_cast<uint16_t>(Status::Ok);
}

}  // namespace

std::vector<uint8_t> encode(const KeyHello& message) {
    std::vector<uint8_t> out{message.version};
    append(out, message.client);
    return out;
}

std::vector<uint8_t> encode(const KeyHelloReply& message) {
    // The two zero bytes are the ok status.
    std::vector<uint8_t> out(2, 0);
    append(out, message.terminal);
    append(out, message.salt);
    appendU32(out, message.iterations);
    return out;
}

std::vector<uint8_t> encode(const KeyProof& message) {
    return std::vector<uint8_t>(message.proof.begin(), message.proof.end());
}

// Has a name of its own because the proof and its reply share the type KeyProof, so overloading
// could not tell them apart.
std::vector<uint8_t> encodeProofReply(const KeyProof& message) {
    std::vector<uint8_t> out(2, 0);
    append(out, message.proof);
    return out;
}

bool decode(const std::vector<uint8_t>& payload, KeyHello& out) {
    if (payload.size() != kKeyHelloSize) return false;
    out.version = payload[0];
    take(&payload[1], out.client);
    return true;
}

bool decode(const std::vector<uint8_t>& payload, KeyHelloReply& out) {
    // A refusal gives false as well and leaves `out` as it was. It travels as a plain status
    // reply, so the caller has to decode it as one.
    if (payload.size() != kKeyHelloReplySize || !isOkStatus(payload)) return false;
    take(&payload[2], out.terminal);
    take(&payload[2 + kChallengeSize], out.salt);
    // The terminal's challenge is at 2, the salt at 18 and the iterations at 34, which makes 38
    // bytes in all. The count is passed on as received, not held to the kMinKeyIterations range
    // here.
    out.iterations = getU32(&payload[2 + kChallengeSize + kSaltSize]);
    return true;
}

bool decode(const std::vector<uint8_t>& payload, KeyProof& out) {
    if (payload.size() != kKeyProofSize) return false;
    take(payload.data(), out.proof);
    return true;
}

bool decodeProofReply(const std::vector<uint8_t>& payload, KeyProof& out) {
    if (payload.size() != kKeyProofReplySize || !isOkStatus(payload)) return false;
    take(&payload[2], out.proof);
    return true;
}

bool clientProof(const KeyBytes& key, const KeyTranscript& transcript, MacValue& out) {
    return macOver(key, kClientProofLabel, transcript, out);
}

bool terminalProof(const KeyBytes& key, const KeyTranscript& transcript, MacValue& out) {
    return macOver(key, kTerminalProofLabel, transcript, out);
}

bool sessionKey(const KeyBytes& key, const KeyTranscript& transcript, KeyBytes& out) {
    MacValue mac;
    if (!macOver(key, kSessionKeyLabel, transcript, mac)) return false;
    std::copy(mac.begin(), mac.end(), out.begin());
    // The MAC is the session key itself, so the local copy must not stay behind on the stack.
    wipeSecret(mac.data(), mac.size());
    return true;
}

std::vector<uint8_t> encode(const SignedCommand& message) {
    std::vector<uint8_t> out = encode(message.command);
    append(out, message.packageDigest);
    append(out, message.mac);
    return out;
}

bool decode(const std::vector<uint8_t>& payload, SignedCommand& out) {
    if (payload.size() != kSignedCommandSize) return false;
    // The plain command's decoder takes exactly 16 bytes, so it gets a copy of just those. The
    // digest follows at 16 to 47 and the MAC at 48 to 79.
    const std::vector<uint8_t> plain(payload.begin(), payload.begin() + 16);
    if (!decode(plain, out.command)) return false;
    take(&payload[16], out.packageDigest);
    take(&payload[48], out.mac);
    return true;
}

// Leaves message.mac out, so a sender can call it before filling that field and a receiver can
// call it on the decoded message to compare. With the sequence number in the text, the MAC fits
// only a frame of that number.
bool commandMac(const KeyBytes& sessionKey, uint32_t sequence, const SignedCommand& message,
                MacValue& out) {
    std::vector<uint8_t> text;
    appendLabel(text, kCommandLabel);
    appendU32(text, sequence);
    const std::vector<uint8_t> fields = encode(message.command);
    append(text, fields.data(), fields.size());
    append(text, message.packageDigest);
    return hmacSha256(sessionKey.data(), sessionKey.size(), text.data(), text.size(), out);
}

}  // namespace proto
