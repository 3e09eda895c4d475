// The handshake by which the library and a terminal that holds a key prove
// to each other that they hold the same one, and the signed commands of the
// connection that follows. Both sides build the same transcript and MACs
// from here, so they cannot drift apart. The key itself never travels:
// only challenges, proofs and MACs do (docs/protocol.md, "Terminal key").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "key_crypto.h"
#include "messages.h"
#include "sha256_digest.h"

namespace proto {

constexpr size_t kChallengeSize = 16;
constexpr size_t kSaltSize = 16;
using Challenge = std::array<uint8_t, kChallengeSize>;
using KeySalt = std::array<uint8_t, kSaltSize>;

constexpr uint8_t kKeyExchangeVersion = 1;

// The longest passphrase either side takes, in bytes of UTF-8: what a key
// file's first line and the settings dialog's key field may hold.
constexpr size_t kMostPassphraseBytes = 1024;

// What the library takes of a terminal's stretching cost: enough that a
// peer posing as a terminal cannot make a proof cheap to guess from, and
// not so much that it can hold the library for long.
constexpr uint32_t kMinKeyIterations = 10000;
constexpr uint32_t kMaxKeyIterations = 10000000;
// What termsim stretches with unless told otherwise.
constexpr uint32_t kDefaultKeyIterations = 200000;

// The device record's byte of key flags (0 on a terminal without a key, as
// on every terminal from before keys).
constexpr size_t kRecordKeyFlagsAt = 45;
constexpr uint8_t kKeyRequired = 0x01;  // the terminal holds a key and asks for it
constexpr uint8_t kKeyProven = 0x02;    // this connection has proven it

// The client's opening: its version and its fresh challenge.
struct KeyHello {
    uint8_t version = kKeyExchangeVersion;
    Challenge client{};
};

// The terminal's answer when it is ok: its own fresh challenge and how the
// passphrase is stretched into its key. Any other status travels as a plain
// status reply (key-locked with the seconds left in its value; refused from
// a terminal that holds no key).
struct KeyHelloReply {
    Challenge terminal{};
    KeySalt salt{};
    uint32_t iterations = 0;
};

// The client's proof, and the terminal's in its answer when that is ok.
struct KeyProof {
    MacValue proof{};
};

constexpr size_t kKeyHelloSize = 1 + kChallengeSize;
constexpr size_t kKeyHelloReplySize = 2 + kChallengeSize + kSaltSize + 4;
constexpr size_t kKeyProofSize = 32;
constexpr size_t kKeyProofReplySize = 2 + 32;

std::vector<uint8_t> encode(const KeyHello& message);
std::vector<uint8_t> encode(const KeyHelloReply& message);  // status ok
std::vector<uint8_t> encode(const KeyProof& message);
std::vector<uint8_t> encodeProofReply(const KeyProof& message);  // status ok

bool decode(const std::vector<uint8_t>& payload, KeyHello& out);
bool decode(const std::vector<uint8_t>& payload, KeyHelloReply& out);
bool decode(const std::vector<uint8_t>& payload, KeyProof& out);
bool decodeProofReply(const std::vector<uint8_t>& payload, KeyProof& out);

// One handshake's view: both challenges and the terminal's stretching.
struct KeyTranscript {
    Challenge client{};
    Challenge terminal{};
    KeySalt salt{};
    uint32_t iterations = 0;
};

// What each side proves, and the connection's session key, all HMAC-SHA-256
// under the stretched key over a label and the transcript. False when the
// platform's HMAC fails.
bool clientProof(const KeyBytes& key, const KeyTranscript& transcript, MacValue& out);
bool terminalProof(const KeyBytes& key, const KeyTranscript& transcript, MacValue& out);
bool sessionKey(const KeyBytes& key, const KeyTranscript& transcript, KeyBytes& out);

// A command of an authenticated connection: the plain command's fields,
// the SHA-256 of the staged package (zeros for any command but the
// write-end), and a MAC under the session key over the frame's sequence
// number and both.
struct SignedCommand {
    CommandRequest command;
    Sha256Digest packageDigest{};
    MacValue mac{};
};

constexpr size_t kSignedCommandSize = 16 + 32 + 32;

std::vector<uint8_t> encode(const SignedCommand& message);
bool decode(const std::vector<uint8_t>& payload, SignedCommand& out);

// The MAC a signed command carries in the frame of `sequence`.
bool commandMac(const KeyBytes& sessionKey, uint32_t sequence, const SignedCommand& message,
                MacValue& out);

}  // namespace proto
