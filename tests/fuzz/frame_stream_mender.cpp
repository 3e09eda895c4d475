#include "frame_stream_mender.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "crc32.h"
#include "frame.h"
#include "messages.h"
#include "wave_package.h"
#include "write_offer.h"

namespace fuzzsupport {
namespace {

// The package the last write begin in the stream staged, as its data frames
// filled it in; for an offer, the length and CRC-32 it names, which are all
// that a package built from held slots can be committed with.
struct StagedWrite {
    bool active = false;
    bool offered = false;
    uint32_t offeredCrc = 0;
    std::vector<uint8_t> data;
};

void followBegin(const std::vector<uint8_t>& payload, StagedWrite& staged) {
    proto::WriteOffer offer;
    const bool offered = proto::decode(payload, offer);
    if ((!offered && !proto::decode(payload, offer.begin)) ||
        offer.begin.total > proto::wavepkg::kMaxPackage) {
        return;
    }
    staged.active = true;
    staged.offered = offered;
    staged.offeredCrc = offer.packageCrc;
    staged.data.assign(offer.begin.total, 0);
}

void followData(const std::vector<uint8_t>& payload, StagedWrite& staged) {
    proto::WriteData block;
    if (!staged.active || staged.offered || !proto::decode(payload, block)) return;
    if (block.offset > staged.data.size() || block.length > staged.data.size() - block.offset) {
        return;
    }
    std::copy(block.bytes, block.bytes + block.length, staged.data.begin() + block.offset);
}

void mendCommit(std::vector<uint8_t>& payload, const StagedWrite& staged) {
    proto::CommandRequest command;
    if (!staged.active || !proto::decode(payload, command) ||
        command.code != proto::kCommandWriteEnd) {
        return;
    }
    command.length = static_cast<uint32_t>(staged.data.size());
    command.crc =
        staged.offered ? staged.offeredCrc : proto::crc32(staged.data.data(), staged.data.size());
    payload = proto::encode(command);
}

void follow(proto::FrameType type, std::vector<uint8_t>& payload, StagedWrite& staged) {
    switch (type) {
        case proto::FrameType::WriteBegin:
            followBegin(payload, staged);
            break;
        case proto::FrameType::WriteData:
            followData(payload, staged);
            break;
        case proto::FrameType::Command:
            mendCommit(payload, staged);
            break;
        default:
            break;
    }
}

bool markerAt(const uint8_t* data, size_t size, size_t at) {
    return at + 1 < size && data[at] == proto::kMarker0 && data[at + 1] == proto::kMarker1;
}

// Size of the whole frame whose marker is at `at`, 0 when the stream does not
// hold one there.
size_t frameSizeAt(const uint8_t* data, size_t size, size_t at) {
    if (!markerAt(data, size, at) || size - at < proto::kHeaderSize) return 0;
    const size_t length = proto::getU16(data + at + 2);
    const size_t total = proto::kHeaderSize + length + proto::kCrcSize;
    return length <= proto::kMaxPayload && total <= size - at ? total : 0;
}

}  // namespace

void mendFrameStream(uint8_t* data, size_t size) {
    StagedWrite staged;
    size_t at = 0;
    while (at < size) {
        const size_t total = frameSizeAt(data, size, at);
        if (total == 0) {
            ++at;
            continue;
        }
        uint8_t* frame = data + at;
        const auto type = static_cast<proto::FrameType>(frame[4]);
        const uint8_t* payloadStart = frame + proto::kHeaderSize;
        std::vector<uint8_t> payload(payloadStart,
                                     payloadStart + (total - proto::kHeaderSize - proto::kCrcSize));
        follow(type, payload, staged);
        // The encoder writes the same header and a frame of the same size.
        const std::vector<uint8_t> mended =
            proto::encodeFrame(type, proto::getU32(frame + 5), payload);
        std::memcpy(frame, mended.data(), total);
        at += total;
    }
}

}  // namespace fuzzsupport
