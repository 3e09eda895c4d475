// ClientSession::readPackage: the committed package comes back one piece per
// request, each piece a reply of at most one block, so a read needs no frame
// larger than a write's and no window in the reverse direction. The whole
// read ends within its bound (read_bound.h).
#include <algorithm>

#include "client_session.h"
#include "crc32.h"
#include "messages.h"
#include "read_bound.h"
#include "wave_package.h"

namespace proto::client {
namespace {

// Checks one piece against the first: the same package, the piece that was
// asked for, and never more than the largest package.
bool pieceFits(const BlockReadReply& piece, const BlockReadReply& first, uint32_t offset,
               uint32_t block) {
    if (piece.total != first.total || piece.crc != first.crc) return false;
    if (piece.total > proto::wavepkg::kMaxPackage || offset > piece.total) return false;
    return piece.bytes.size() == std::min(block, piece.total - offset);
}

}  // namespace

long ClientSession::readPackage(uint8_t* out, uint32_t capacity, uint32_t blockSize,
                                uint32_t* length, uint16_t* status, unsigned timeoutMs) {
    if (length) *length = 0;
    if (out == nullptr && capacity > 0) return ZQ_ERR_ARGUMENT;
    const uint32_t block = std::clamp<uint32_t>(blockSize, static_cast<uint32_t>(kMinBlockSize),
                                                static_cast<uint32_t>(kMaxBlockSize));
    const unsigned timeout = timeoutMs == 0 ? kDefaultTimeoutMs : timeoutMs;
    const uint32_t bitsPerSecond = pump_.link().bitsPerSecond();
    const Clock::time_point start = Clock::now();
    // When the piece that takes the read through `bytes` is due (read_bound.h).
    auto dueFor = [&](uint32_t bytes) {
        return start + std::chrono::milliseconds(readBoundMs(timeout, bytes, block, bitsPerSecond));
    };
    BlockReadRequest request;
    request.kind = kDataWavePackage;
    request.capacity = block;
    BlockReadReply first;
    uint32_t offset = 0;
    do {
        // A piece waits its time-out, but never past the time it is due.
        const uint32_t through = offset == 0 ? block : std::min(offset + block, first.total);
        const unsigned wait = std::min(timeout, remainingMs(dueFor(through)));
        if (wait == 0) return ZQ_ERR_READ_BOUND;
        request.offset = offset;
        Frame reply;
        const long result = exchange(FrameType::ReadRequest, encode(request), wait, reply, status);
        if (result == ZQ_ERR_TIMEOUT && wait < timeout) return ZQ_ERR_READ_BOUND;
        if (result != ZQ_OK) return result;
        BlockReadReply piece;
        if (!decode(reply.payload, piece)) return ZQ_ERR_BAD_REPLY;
        if (status) *status = piece.status;
        if (piece.status != static_cast<uint16_t>(Status::Ok)) return refusalResult(piece.status);
        if (offset == 0) first = piece;
        if (!pieceFits(piece, first, offset, block)) return ZQ_ERR_BAD_REPLY;
        if (length) *length = piece.total;
        if (piece.total > capacity) return ZQ_ERR_ARGUMENT;
        std::copy(piece.bytes.begin(), piece.bytes.end(), out + offset);
        offset += static_cast<uint32_t>(piece.bytes.size());
    } while (offset < first.total);
    if (crc32(out, first.total) != first.crc) return ZQ_ERR_BAD_REPLY;
    return ZQ_OK;
}

}  // namespace proto::client
