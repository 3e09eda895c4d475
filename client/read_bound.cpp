#include "read_bound.h"

#include <algorithm>
#include <limits>

#include "frame.h"
#include "link.h"
#include "messages.h"
#include "wave_package.h"

namespace proto::client {
namespace {

// Bytes a piece moves besides its data: its request frame and the frame and
// fixed fields of its reply, as the codec writes them.
uint64_t pieceOverhead() {
    BlockReadReply emptyPiece;
    emptyPiece.status = static_cast<uint16_t>(Status::Ok);
    return 2 * (kHeaderSize + kCrcSize) + encode(BlockReadRequest{}).size() +
           encode(emptyPiece).size();
}

}  // namespace

unsigned readBoundMs(unsigned timeoutMs, uint32_t packageBytes, uint32_t blockSize,
                     uint32_t bitsPerSecond) {
    const uint64_t bytes = packageBytes == 0 ? proto::wavepkg::kMaxPackage : packageBytes;
    const uint64_t block = std::max<uint32_t>(blockSize, 1);
    const uint64_t pieces = (bytes + block - 1) / block;
    const uint64_t wireBytes = bytes + pieces * pieceOverhead();
    const uint64_t rate = bitsPerSecond == 0 ? kTcpFloorBitsPerSecond : bitsPerSecond;
    const uint64_t lineMs = (wireBytes * kBitTimesPerByte * 1000 + rate - 1) / rate;
    const uint64_t bound = timeoutMs + kReadBoundMargin * lineMs;
    return static_cast<unsigned>(std::min<uint64_t>(bound, std::numeric_limits<unsigned>::max()));
}

}  // namespace proto::client
