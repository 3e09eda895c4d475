// Payloads of the protocol's requests and replies. Each decoder checks the
// exact length its type states before it reads a field, so whatever comes off
// the wire is either a whole message or rejected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace proto {

enum class Status : uint16_t {
    Ok = 0,
    Refused = 1,
    BadRequest = 2,
    OutOfSequence = 3,
    Busy = 4,
    Damaged = 5,
    Mismatch = 6,  // an offered write built another package than offered
    // A terminal that holds a key (key_exchange.h): the request needs a
    // connection that has proven the key; the proof or a signed command's
    // MAC was wrong; too many proofs failed, no proof is taken for now.
    KeyNeeded = 7,
    KeyRefused = 8,
    KeyLocked = 9,
};

// "ok", "refused", "bad-request", ... as termsim logs them; "status-unknown"
// for a number outside the enum.
const char* statusName(uint16_t status);

struct ReadRequest {
    uint32_t kind = 0;
    uint32_t capacity = 0;
};

struct WriteBegin {
    uint32_t kind = 0;
    uint32_t total = 0;
    uint16_t blockSize = 0;
};

// Borrows the frame's payload: valid only while the frame lives.
struct WriteData {
    uint32_t offset = 0;
    const uint8_t* bytes = nullptr;
    size_t length = 0;
};

struct WriteEnd {
    uint32_t total = 0;
};

struct CommandRequest {
    uint32_t code = 0;
    uint32_t argument = 0;
    uint32_t length = 0;  // write-end command: the staged package's length
    uint32_t crc = 0;     // and its CRC-32
};

// Answer to begin, end, command, disconnect; also the damaged-frame notice
// and the refusal of a second client.
struct StatusReply {
    uint16_t status = 0;
    uint32_t value = 0;
};

struct ReadReply {
    uint16_t status = 0;
    std::vector<uint8_t> record;
};

// A piece of the committed package: a read request of 12 bytes, the record
// read's kind and capacity followed by the offset of the piece. A terminal
// that knows only the 8-byte record read answers it with bad-request.
struct BlockReadRequest {
    uint32_t kind = 0;
    uint32_t capacity = 0;  // bytes wanted, 1..kMaxBlockSize
    uint32_t offset = 0;
};

// Its answer, a read reply: the status and, when it is ok, the whole
// package's length and CRC-32 and then the bytes from the offset on (fewer
// than asked for only at the package's end). Length and CRC-32 come with
// every piece, so that a reader sees when the package changed between them.
struct BlockReadReply {
    uint16_t status = 0;
    uint32_t total = 0;
    uint32_t crc = 0;
    std::vector<uint8_t> bytes;
};

// What a terminal can hold of a write in flight: data frames sent and not yet
// acknowledged, and their bytes. A terminal states it in the value of its
// write-begin reply (see encodeWindow); one that states nothing gets the
// window every terminal takes.
struct ReceiveWindow {
    uint32_t frames = 0;
    uint32_t bytes = 0;
};

// The window of a terminal that states none: frames of the begin's block size.
constexpr uint32_t kLegacyWindowFrames = 8;

// The window's bytes travel in units of this many.
constexpr uint32_t kWindowByteUnit = 1024;
constexpr uint32_t kMaxWindowFrames = 0xFFFF;
constexpr uint32_t kMaxWindowBytes = 0xFFFF * kWindowByteUnit;

// The begin reply's value: frames in the low 16 bits, bytes in KiB in the
// high 16, each at least 1. 0 (what a terminal that states nothing sends)
// is no window. `window` must be within the limits above; bytes are rounded
// down to the unit.
uint32_t encodeWindow(const ReceiveWindow& window);

enum class WindowValue { NotStated, Stated, Malformed };

// NotStated for 0; Malformed when only one of the halves is 0.
WindowValue decodeWindow(uint32_t value, ReceiveWindow& out);

struct DataAck {
    uint16_t status = 0;
    uint32_t offset = 0;
    uint32_t contiguous = 0;  // bytes received without a gap from offset 0
};

constexpr size_t kMaxRecord = 64;  // largest data record a read can answer

// The data kinds and command codes the terminal knows. The library's public
// header states the same numbers under its own names; client and terminal
// take them from here so the two sides cannot drift apart.
constexpr uint32_t kDataDeviceInfo = 19;   // read only: the device record
constexpr uint32_t kDataWavePackage = 25;  // written whole, read back in blocks
// The library's own kind, for its callers: the committed package's identity
// (package_identity.h), asked on the wire by a piece read of kind 25 with flags.
constexpr uint32_t kDataPackageIdentity = 26;
constexpr uint32_t kCommandWriteEnd = 28;    // verify and commit the staged package
constexpr uint32_t kCommandPlayWave = 29;    // play one stored prompt
constexpr uint32_t kCommandLinkState = 129;  // report the link's state
constexpr size_t kDeviceRecordSize = 48;     // what a device-info read answers

std::vector<uint8_t> encode(const ReadRequest& message);
std::vector<uint8_t> encode(const WriteBegin& message);
std::vector<uint8_t> encode(const WriteData& message);
std::vector<uint8_t> encode(const WriteEnd& message);
std::vector<uint8_t> encode(const CommandRequest& message);
std::vector<uint8_t> encode(const StatusReply& message);
std::vector<uint8_t> encode(const ReadReply& message);
std::vector<uint8_t> encode(const DataAck& message);
std::vector<uint8_t> encode(const BlockReadRequest& message);
std::vector<uint8_t> encode(const BlockReadReply& message);

bool decode(const std::vector<uint8_t>& payload, ReadRequest& out);
bool decode(const std::vector<uint8_t>& payload, WriteBegin& out);
bool decode(const std::vector<uint8_t>& payload, WriteData& out);
bool decode(const std::vector<uint8_t>& payload, WriteEnd& out);
bool decode(const std::vector<uint8_t>& payload, CommandRequest& out);
bool decode(const std::vector<uint8_t>& payload, StatusReply& out);
bool decode(const std::vector<uint8_t>& payload, ReadReply& out);
bool decode(const std::vector<uint8_t>& payload, DataAck& out);
bool decode(const std::vector<uint8_t>& payload, BlockReadRequest& out);
bool decode(const std::vector<uint8_t>& payload, BlockReadReply& out);

}  // namespace proto
