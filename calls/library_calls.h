// The rules of the library's data and command calls, written once for both
// of its builds: ZQViaDev.dll's CZQViaDev and the host's native device. They
// check the caller's arguments before they touch a connection, turn a wave
// package's data total into the bytes to send, decide the block size a
// write asks for and the pieces a package is read in, and report a write's
// percents; the session (client_session.h) does the rest on the wire.
#pragma once

#include <cstdint>
#include <string>

#include "client_session.h"
#include "write_percents.h"

namespace calls {

// The closing disconnect's wait. It is a courtesy to the terminal; a silent
// one must not hold the caller for a full default time-out at every close.
constexpr unsigned kDisconnectTimeoutMs = 1000;

// Tells the terminal the link is closing. Best effort.
void closeSession(proto::client::ClientSession& session);

// What ZQ_OpenCommPort does on a link it has just opened: hands the session
// the key's passphrase (empty: none) and proves it to the terminal, within
// the default time-out for each answer. ZQ_OK, or why the key failed; the
// caller then closes the link.
long startSession(proto::client::ClientSession& session, const std::string& passphrase);

// The block size a write asks the session for, from the one the caller's
// object holds: the default (proto::client::kDefaultBlockSize) leaves the blocks to
// the session, which grows them on a clean line when the terminal allows;
// any other size is kept, clamped to the frame limits, so that a negative
// one never wraps to a huge value.
uint32_t requestedBlockSize(long callerBlockSize);

// The bytes of a wave package to send for the data total T the caller
// passes (the buffer holds the header too), or 0 when the header's six
// lengths do not add up to T.
uint32_t wavePackageBytes(const uint8_t* package, unsigned long dataTotal);

// The session one call runs on: the caller's open session, or, when there is
// none, why (ZQ_ERR_NOT_OPEN, ZQ_ERR_BUSY). The caller finds it before the
// call and holds it until the call returns; a call whose arguments fail
// their check does not touch it.
struct CallSession {
    proto::client::ClientSession* session = nullptr;
    long refusal = ZQ_ERR_NOT_OPEN;
};

// A data read or write as the caller makes it. `length` is the buffer's
// size, for a wave package write its data total; `status` and `count`
// receive the terminal's status word and the bytes moved, either may be null.
struct DataCall {
    long kind = 0;
    unsigned long length = 0;
    unsigned long reserved = 0;
    unsigned short* status = nullptr;
    unsigned long* count = nullptr;
    unsigned long timeoutMs = 0;
};

class LibraryCalls {
public:
    // `blockSize` is the caller's object's block size at the time of the call.
    LibraryCalls(CallSession session, long blockSize) : open_(session), blockSize_(blockSize) {}

    // A data record, or for the wave package the committed package read back
    // in pieces of the block size; `*count` then gets the package's length,
    // also when the buffer is too small for it. The package's identity
    // (kDataPackageIdentity) is one request: a buffer of at least its size
    // (proto::kPackageIdentitySize) gets it as the wire has it.
    long readData(const DataCall& call, void* buffer) const;

    // Writes `data`; a wave package goes whole, its percents to `percents`.
    long writeData(const DataCall& call, const void* data, PercentSink* percents) const;

    long sendCommand(long code, unsigned long argument, unsigned short* status,
                     unsigned long timeoutMs) const;

private:
    long readPackage(const DataCall& call, void* buffer) const;
    long readIdentity(const DataCall& call, void* buffer) const;

    CallSession open_;
    long blockSize_;
};

}  // namespace calls
