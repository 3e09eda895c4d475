// Writes the seed folders of the protocol's fuzz targets, made with the
// protocol's own encoders: every frame type with a payload of its type, each
// request and reply payload, well-formed packages, and for the terminal whole
// client sessions, a write with its commit (command 28) and play (29) among
// them. Usage: fuzz_seeds ROOT
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "crc32.h"
#include "frame.h"
#include "messages.h"
#include "package_identity.h"
#include "seed_folder.h"
#include "wave_package.h"
#include "write_offer.h"
#include "zlib_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fuzzsupport::SeedFolder;
using proto::FrameType;

// The name becomes the seed's file name, so it must be unique within a folder. The payload is kept
// without a frame, so it can be written bare or wrapped.
struct Message {
    const char* name;
    FrameType type;
    Bytes payload;
};

// A well-formed package whose slots in `presentMask` hold blocks of
// `length` + 7 * slot bytes of changing sample values.
Bytes makePackage(unsigned presentMask, uint16_t length) {
    proto::wavepkg::Header header;
    Bytes blocks;
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        if ((presentMask & (1u << slot)) == 0) continue;
        header.present[slot] = 1;
        header.length[slot] = static_cast<uint16_t>(length + 7 * slot);
        for (int i = 0; i < header.length[slot]; ++i) blocks.push_back(0x80 + (i * 37 + slot) % 64);
    }
    Bytes package(proto::wavepkg::kHeaderSize);
    proto::wavepkg::encodeHeader(header, package.data());
    package.insert(package.end(), blocks.begin(), blocks.end());
    return package;
}

// The same with blocks of a slow wave, which the audio coding codes as
// audio rather than deflating.
Bytes makeVoicedPackage(unsigned presentMask, uint16_t length) {
    Bytes package = makePackage(presentMask, length);
    for (size_t i = proto::wavepkg::kHeaderSize; i < package.size(); ++i) {
        package[i] = static_cast<uint8_t>(128 + 50 * std::sin(0.07 * i) + 9 * std::sin(0.31 * i));
    }
    return package;
}

proto::CommandRequest command(uint32_t code, uint32_t argument = 0) {
    proto::CommandRequest request;
    request.code = code;
    request.argument = argument;
    return request;
}

// An offer of `package` that names each slot by its digest.
proto::WriteOffer offerOf(const Bytes& package, uint16_t blockSize) {
    proto::WriteOffer offer;
    offer.begin = proto::WriteBegin{25, static_cast<uint32_t>(package.size()), blockSize};
    offer.features = proto::kFeatureHeldSlots;
    offer.packageCrc = proto::crc32(package.data(), package.size());
    offer.header = proto::wavepkg::decodeHeader(package.data());
    proto::slotDigests(package.data(), package.size(), offer.digests);
    return offer;
}

proto::CommandRequest commitOf(const Bytes& package) {
    proto::CommandRequest request = command(proto::kCommandWriteEnd);
    request.length = static_cast<uint32_t>(package.size());
    request.crc = proto::crc32(package.data(), package.size());
    return request;
}

std::vector<Message> requests(const Bytes& package) {
    const uint32_t total = static_cast<uint32_t>(package.size());
    const proto::WriteData block{0, package.data(), std::min<size_t>(64, package.size())};
    return {
        {"read_device_info", FrameType::ReadRequest, proto::encode(proto::ReadRequest{19, 48})},
        {"read_package", FrameType::ReadRequest, proto::encode(proto::ReadRequest{25, 64})},
        {"read_identity", FrameType::ReadRequest, proto::encode(proto::IdentityReadRequest{})},
        {"write_begin", FrameType::WriteBegin, proto::encode(proto::WriteBegin{25, total, 64})},
        {"write_offer", FrameType::WriteBegin, proto::encode(offerOf(package, 64))},
        {"write_data", FrameType::WriteData, proto::encode(block)},
        {"write_end", FrameType::WriteEnd, proto::encode(proto::WriteEnd{total})},
        {"command_commit", FrameType::Command, proto::encode(commitOf(package))},
        {"command_play", FrameType::Command, proto::encode(command(proto::kCommandPlayWave))},
        {"command_link_state", FrameType::Command,
         proto::encode(command(proto::kCommandLinkState, 1))},
        {"disconnect", FrameType::Disconnect, {}},
    };
}

proto::IdentityReadReply identityReply(const Bytes& package) {
    proto::IdentityReadReply reply;
    proto::identityOf(package.data(), package.size(), reply.identity);
    return reply;
}

std::vector<Message> replies() {
    const Bytes record(proto::kDeviceRecordSize, 0x31);
    return {
        {"read_reply", FrameType::ReadReply, proto::encode(proto::ReadReply{0, record})},
        {"identity_reply", FrameType::ReadReply,
         proto::encode(identityReply(makePackage(0x25, 33)))},
        {"identity_reply_empty", FrameType::ReadReply,
         proto::encode(proto::IdentityReadReply{0, proto::emptyPackageIdentity()})},
        {"identity_refused", FrameType::ReadReply, proto::encode(proto::IdentityReadReply{2, {}})},
        {"write_begin_reply", FrameType::WriteBeginReply, proto::encode(proto::StatusReply{0, 0})},
        {"write_begin_reply_window", FrameType::WriteBeginReply,
         proto::encode(proto::StatusReply{0, proto::encodeWindow({128, 512 * 1024})})},
        {"write_offer_reply", FrameType::WriteBeginReply,
         proto::encode(proto::OfferReply{proto::encodeWindow({128, 512 * 1024}),
                                         proto::kFeatureHeldSlots, proto::kHeldHeader | 0x05})},
        {"write_offer_reply_resuming", FrameType::WriteBeginReply,
         proto::encode(proto::OfferReply{proto::encodeWindow({128, 512 * 1024}),
                                         proto::kFeatureHeldSlots | proto::kFeatureResume, 0,
                                         640})},
        {"write_end_mismatch", FrameType::WriteEndReply, proto::encode(proto::StatusReply{6, 0})},
        {"data_ack", FrameType::DataAck, proto::encode(proto::DataAck{0, 64, 128})},
        {"write_end_reply", FrameType::WriteEndReply, proto::encode(proto::StatusReply{0, 300})},
        {"command_reply", FrameType::CommandReply, proto::encode(proto::StatusReply{1, 0})},
        {"disconnect_reply", FrameType::DisconnectReply, proto::encode(proto::StatusReply{0, 0})},
        {"damaged_notice", FrameType::DamagedNotice, proto::encode(proto::StatusReply{5, 0})},
        {"client_refused", FrameType::ClientRefused, proto::encode(proto::StatusReply{4, 0})},
    };
}

void append(Bytes& stream, FrameType type, uint32_t sequence, const Bytes& payload) {
    proto::encodeFrame(type, sequence, payload.data(), payload.size(), stream);
}

// A client's whole session: device read, write of `package` in blocks of
// `blockSize` (in reverse order when `reversed`), end, commit, play, link
// state, disconnect.
Bytes writeSession(const Bytes& package, uint16_t blockSize, bool reversed) {
    const uint32_t total = static_cast<uint32_t>(package.size());
    Bytes stream;
    append(stream, FrameType::ReadRequest, 1, proto::encode(proto::ReadRequest{19, 48}));
    // The begin and its data blocks share sequence 2. Each later frame takes the next number, up
    // to 7 for the disconnect, which offerSession counts on.
    append(stream, FrameType::WriteBegin, 2,
           proto::encode(proto::WriteBegin{25, total, blockSize}));
    // The blocks cover the package without gap or overlap: a total of 100 in blocks of 64 gives
    // offsets 0 and 64 with lengths 64 and 36. A block size of 0 would never end the loop.
    std::vector<uint32_t> offsets;
    for (uint32_t offset = 0; offset < total; offset += blockSize) offsets.push_back(offset);
    if (reversed) std::reverse(offsets.begin(), offsets.end());
    for (uint32_t offset : offsets) {
        const size_t length = std::min<size_t>(blockSize, total - offset);
        append(stream, FrameType::WriteData, 2,
               proto::encode(proto::WriteData{offset, package.data() + offset, length}));
    }
    append(stream, FrameType::WriteEnd, 3, proto::encode(proto::WriteEnd{total}));
    append(stream, FrameType::Command, 4, proto::encode(commitOf(package)));
    append(stream, FrameType::Command, 5, proto::encode(command(proto::kCommandPlayWave)));
    append(stream, FrameType::Command, 6, proto::encode(command(proto::kCommandLinkState, 0)));
    append(stream, FrameType::Disconnect, 7, {});
    return stream;
}

// Sends the bytes from `from` up to but not including `to`, and nothing when they are equal.
// Offsets count within `data`, which for an offer is the stream sent, not the package.
void appendBlocks(Bytes& stream, uint32_t sequence, const Bytes& data, uint32_t from, uint32_t to) {
    for (uint32_t offset = from; offset < to; offset += 64) {
        const size_t length = std::min<size_t>(64, to - offset);
        append(stream, FrameType::WriteData, sequence,
               proto::encode(proto::WriteData{offset, data.data() + offset, length}));
    }
}

// A session that commits `before` plainly, then offers `after`, sending only
// the parts a terminal holding `before` lacks (`held`), and commits it. With
// `breakAt`, the offer takes resume and its data stop there; the same offer
// follows and sends the rest, as after a write broken off. `coding` is the
// stream's (zlib or audio; 0 as it is).
Bytes offerSession(const Bytes& before, const Bytes& after, uint8_t held, uint16_t coding,
                   uint32_t breakAt = 0) {
    Bytes stream = writeSession(before, 64, false);
    stream.resize(stream.size() - proto::encodeFrame(FrameType::Disconnect, 7, {}).size());
    proto::WriteOffer offer = offerOf(after, 64);
    offer.features |= coding;
    const Bytes data =
        proto::streamAsSent(proto::streamOf(after.data(), held), coding, offer.header, held);
    const uint32_t length = static_cast<uint32_t>(data.size());
    uint32_t sequence = 8;
    uint32_t from = 0;
    if (breakAt != 0) {
        offer.features |= proto::kFeatureResume;
        append(stream, FrameType::WriteBegin, sequence, proto::encode(offer));
        appendBlocks(stream, sequence++, data, 0, std::min(breakAt, length));
        from = std::min(breakAt, length);
    }
    append(stream, FrameType::WriteBegin, sequence, proto::encode(offer));
    appendBlocks(stream, sequence++, data, from, length);
    const uint32_t total = static_cast<uint32_t>(after.size());
    append(stream, FrameType::WriteEnd, sequence++, proto::encode(proto::WriteEnd{total}));
    append(stream, FrameType::Command, sequence++, proto::encode(commitOf(after)));
    append(stream, FrameType::Disconnect, sequence, {});
    return stream;
}

// A session that asks for the identity of the empty package, commits
// `package` and asks again, as a site check before and after a write.
Bytes identitySession(const Bytes& package) {
    Bytes stream;
    append(stream, FrameType::ReadRequest, 100, proto::encode(proto::IdentityReadRequest{}));
    const Bytes written = writeSession(package, 64, false);
    const size_t disconnect = proto::encodeFrame(FrameType::Disconnect, 7, {}).size();
    stream.insert(stream.end(), written.begin(), written.end() - disconnect);
    append(stream, FrameType::ReadRequest, 8, proto::encode(proto::IdentityReadRequest{}));
    append(stream, FrameType::Disconnect, 9, {});
    return stream;
}

// The stream with a payload byte of its first frame changed, so that frame's
// checksum fails: the frames after it must still be found.
Bytes withFirstFrameDamaged(Bytes stream) {
    // The payload starts right after the frame header, so the first frame must have one; in the
    // sessions passed here it is a read request.
    stream[proto::kHeaderSize] ^= 0x01;
    return stream;
}

void writeFrameSeeds(const std::string& root, const std::vector<Message>& messages,
                     const Bytes& session) {
    SeedFolder folder(root, "fuzz_frame_decoder");
    Bytes all;
    for (const Message& m : messages) {
        folder.add(m.name, proto::encodeFrame(m.type, 9, m.payload));
        append(all, m.type, 9, m.payload);
    }
    folder.add("every_type", all);
    folder.add("write_session", session);
    folder.add("write_session_first_damaged", withFirstFrameDamaged(session));
}

// Writes the payloads without frames, since these targets hand their input straight to the payload
// decoders. The disconnect request therefore gives an empty file.
void writePayloadSeeds(const std::string& root, const char* target,
                       const std::vector<Message>& messages) {
    SeedFolder folder(root, target);
    for (const Message& m : messages) folder.add(m.name, m.payload);
}

void writePackageSeeds(const std::string& root) {
    SeedFolder folder(root, "fuzz_wave_package");
    folder.add("all_slots", makePackage(0x3F, 20));
    folder.add("slots_0_2_5", makePackage(0x25, 33));
    folder.add("no_slot", makePackage(0, 0));
}

void writeTerminalSeeds(const std::string& root, const std::vector<Message>& requests) {
    SeedFolder folder(root, "fuzz_terminal");
    const Bytes session = writeSession(makePackage(0x3F, 20), 64, false);
    folder.add("write_all_slots", session);
    folder.add("write_all_slots_first_damaged", withFirstFrameDamaged(session));
    folder.add("write_some_slots_reversed", writeSession(makePackage(0x25, 33), 16, true));
    folder.add("write_empty_package", writeSession(makePackage(0, 0), 16, false));
    folder.add("identity_after_commit", identitySession(makePackage(0x25, 33)));
    // Slot 1 changed: the terminal holds the header and the other slots.
    const Bytes before = makePackage(0x3F, 20);
    Bytes after = before;
    after[proto::wavepkg::kHeaderSize + 20] ^= 0xFF;
    folder.add("offer_one_slot_changed", offerSession(before, after, proto::kHeldHeader | 0x3D, 0));
    folder.add("offer_held_whole", offerSession(before, before, proto::kHeldHeader | 0x3F, 0));
    folder.add("offer_compressed",
               offerSession(before, after, proto::kHeldHeader | 0x3D, proto::kFeatureZlib));
    // Longer slots: nothing is held, and the stream breaks off part way.
    const Bytes longer = makePackage(0x3F, 200);
    folder.add("offer_resumed", offerSession(before, longer, 0, 0, 640));
    folder.add("offer_compressed_resumed",
               offerSession(before, longer, 0, proto::kFeatureZlib, 64));
    // Three slots of a wave, none held: they travel coded as audio.
    const Bytes voiced = makeVoicedPackage(0x25, 1500);
    folder.add("offer_audio", offerSession(before, voiced, 0, proto::kFeatureAudio));
    folder.add("offer_audio_resumed", offerSession(before, voiced, 0, proto::kFeatureAudio, 200));
    for (const Message& m : requests) folder.add(m.name, proto::encodeFrame(m.type, 1, m.payload));
}

// The key's handshake: no change (both sides prove the key), and one byte of
// each of the first frames flipped, the client's proof and the terminal's
// among them.
void writeKeySeeds(const std::string& root) {
    SeedFolder folder(root, "fuzz_key_handshake");
    folder.add("unchanged", Bytes{0, 0, 0});
    const char* names[] = {"hello_changed", "hello_reply_changed", "proof_changed",
                           "proof_reply_changed", "command_changed"};
    for (uint8_t frame = 0; frame < 5; ++frame) {
        folder.add(names[frame], Bytes{frame, static_cast<uint8_t>(proto::kHeaderSize + 3), 0x01});
    }
}

// Earlier reports as tavctl writes them, and the forms a reader must refuse.
void writeJsonSeeds(const std::string& root) {
    SeedFolder folder(root, "fuzz_json_reader");
    const auto text = [](const std::string& document) {
        return Bytes(document.begin(), document.end());
    };
    folder.add("write_report",
               text(R"({"command":"write","packageBytes":9618,"terminals":[{"name":"gate-1",)"
                    R"("address":"10.0.0.5:7420","ok":true,"outcome":"committed","bytes":9618,)"
                    R"("seconds":0.04,"undoGeneration":2,"backup":"b\\gate-1"}],)"
                    R"("summary":{"terminals":1,"committed":1,"failed":0}})"));
    folder.add("repeated_member", text(R"({"terminals":[],"terminals":[{"ok":false}]})"));
    folder.add("nested", text("[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]"));
    folder.add("escapes", text(R"(["\u00e9\ud83d\ude00\n\t\"", -1.5e3, true, null])"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds ROOT\n");
        return 2;
    }
    const std::string root = argv[1];
    try {
        const Bytes package = makePackage(0x3F, 20);
        const std::vector<Message> asked = requests(package);
        const std::vector<Message> answered = replies();
        std::vector<Message> every = asked;
        every.insert(every.end(), answered.begin(), answered.end());
        writeFrameSeeds(root, every, writeSession(package, 64, false));
        writePayloadSeeds(root, "fuzz_request_payloads", asked);
        writePayloadSeeds(root, "fuzz_reply_payloads", answered);
        writePackageSeeds(root);
        writeTerminalSeeds(root, asked);
        writeKeySeeds(root);
        writeJsonSeeds(root);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
