#include "library_calls.h"

#include <algorithm>

#include "messages.h"
#include "package_identity.h"
#include "send_plan.h"
#include "wave_package.h"

namespace calls {
namespace {

bool isWavePackage(long kind) { return kind == static_cast<long>(proto::kDataWavePackage); }
bool isIdentity(long kind) { return kind == static_cast<long>(proto::kDataPackageIdentity); }

// What every data call refuses before it looks for its connection.
bool argumentsValid(const DataCall& call, const void* buffer) {
    // A negative kind must stop here, since the calls later cast it to uint32_t. A null buffer
    // passes only with length 0.
    return call.reserved == 0 && call.kind >= 0 && (buffer != nullptr || call.length == 0);
}

}  // namespace

void closeSession(proto::client::ClientSession& session) {
    session.disconnect(kDisconnectTimeoutMs);
}

long startSession(proto::client::ClientSession& session, const std::string& passphrase) {
    session.setPassphrase(passphrase);
    return session.start(proto::client::kDefaultTimeoutMs);
}

uint32_t requestedBlockSize(long callerBlockSize) {
    if (callerBlockSize == static_cast<long>(proto::client::kDefaultBlockSize)) {
        return proto::client::kAutoBlockSize;
    }
    return static_cast<uint32_t>(std::clamp<long>(callerBlockSize,
                                                  static_cast<long>(proto::kMinBlockSize),
                                                  static_cast<long>(proto::kMaxBlockSize)));
}

uint32_t wavePackageBytes(const uint8_t* package, unsigned long dataTotal) {
    if (dataTotal > proto::wavepkg::kMaxPackage - proto::wavepkg::kHeaderSize) return 0;
    if (proto::wavepkg::dataTotal(proto::wavepkg::decodeHeader(package)) != dataTotal) return 0;
    return static_cast<uint32_t>(dataTotal) + proto::wavepkg::kHeaderSize;
}

long LibraryCalls::readData(const DataCall& call, void* buffer) const {
    if (call.count) *call.count = 0;
    if (!argumentsValid(call, buffer)) return ZQ_ERR_ARGUMENT;
    if (isWavePackage(call.kind)) return readPackage(call, buffer);
    if (isIdentity(call.kind)) return readIdentity(call, buffer);
    if (open_.session == nullptr) return open_.refusal;
    uint32_t received = 0;
    const long result =
        open_.session->readData(static_cast<uint32_t>(call.kind), static_cast<uint8_t*>(buffer),
                                static_cast<uint32_t>(call.length), &received, call.status,
                                static_cast<unsigned>(call.timeoutMs));
    if (call.count) *call.count = received;
    return result;
}

// The package comes back in pieces of the block size, like a write's frames.
long LibraryCalls::readPackage(const DataCall& call, void* buffer) const {
    // A negative size becomes 0, which the session raises to its smallest block. Unlike a write,
    // the default size is not swapped for kAutoBlockSize here.
    const uint32_t blockSize = static_cast<uint32_t>(std::max(blockSize_, 0L));
    if (open_.session == nullptr) return open_.refusal;
    uint32_t packageLength = 0;
    const long result = open_.session->readPackage(
        static_cast<uint8_t*>(buffer), static_cast<uint32_t>(call.length), blockSize,
        &packageLength, call.status, static_cast<unsigned>(call.timeoutMs));
    // Stored on failure too: with a buffer that is too small the caller learns the length it
    // needs.
    if (call.count) *call.count = packageLength;
    return result;
}

// The identity is never cut to the buffer: a shorter one is refused before
// anything is sent.
long LibraryCalls::readIdentity(const DataCall& call, void* buffer) const {
    if (buffer == nullptr || call.length < proto::kPackageIdentitySize) return ZQ_ERR_ARGUMENT;
    if (open_.session == nullptr) return open_.refusal;
    proto::PackageIdentity identity;
    const long result = open_.session->readPackageIdentity(identity, call.status,
                                                           static_cast<unsigned>(call.timeoutMs));
    if (result != ZQ_OK) return result;
    proto::encodeIdentity(identity, static_cast<uint8_t*>(buffer));
    if (call.count) *call.count = proto::kPackageIdentitySize;
    return ZQ_OK;
}

long LibraryCalls::writeData(const DataCall& call, const void* data, PercentSink* percents) const {
    if (call.count) *call.count = 0;
    if (!argumentsValid(call, data)) return ZQ_ERR_ARGUMENT;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t length = static_cast<uint32_t>(call.length);
    if (isWavePackage(call.kind)) {
        // argumentsValid lets a null buffer through with length 0, but the header is about to be
        // read from it.
        if (bytes == nullptr) return ZQ_ERR_ARGUMENT;
        length = wavePackageBytes(bytes, call.length);
        if (length == 0) return ZQ_ERR_ARGUMENT;
    }
    const uint32_t blockSize = requestedBlockSize(blockSize_);
    if (open_.session == nullptr) return open_.refusal;
    WritePercents progress(percents);
    progress.start();
    const long result = open_.session->writeData(
        static_cast<uint32_t>(call.kind), bytes, length, blockSize, call.status,
        static_cast<unsigned>(call.timeoutMs),
        [&progress](uint32_t acked, uint32_t total) { progress.acknowledged(acked, total); });
    if (result != ZQ_OK) return result;
    // Reached only on success, so a failed write leaves the count at 0 and never calls finish. For
    // a wave package the count includes the header.
    if (call.count) *call.count = length;
    progress.finish();
    return result;
}

long LibraryCalls::sendCommand(long code, unsigned long argument, unsigned short* status,
                               unsigned long timeoutMs) const {
    // A negative code would turn into a huge one in the cast below.
    if (code < 0) return ZQ_ERR_ARGUMENT;
    if (open_.session == nullptr) return open_.refusal;
    return open_.session->command(static_cast<uint32_t>(code), static_cast<uint32_t>(argument),
                                  status, static_cast<unsigned>(timeoutMs));
}

}  // namespace calls
