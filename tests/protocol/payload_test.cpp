// Request and reply payloads: each decodes what its encoder wrote and
// rejects a payload one byte too short or too long.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "frame.h"
#include "messages.h"
#include "write_offer.h"

namespace {

using Payload = std::vector<uint8_t>;

// One row of the table: bytes an encoder wrote, and the decoder that must take them back. `name`
// only labels failures.
struct PayloadCase {
    const char* name;
    Payload valid;
    std::function<bool(const Payload&)> decodes;
    bool variableLength;  // a longer payload may be valid too
};

// Hides the message type behind one signature, so that decoders of different messages fit in one
// table. `Message` appears in no parameter, so each caller has to name it. It must be default
// constructible and have a `proto::decode` overload.
template <typename Message>
std::function<bool(const Payload&)> decoderOf() {
    return [](const Payload& payload) {
        // A fresh message for each call: nothing left from an earlier payload can affect the
        // result.
        Message message;
        return proto::decode(payload, message);
    };
}

std::vector<PayloadCase> payloadCases() {
    proto::ReadRequest read;
    read.kind = proto::kDataDeviceInfo;
    read.capacity = proto::kDeviceRecordSize;
    proto::WriteBegin begin;
    begin.kind = proto::kDataWavePackage;
    begin.total = 393228;
    begin.blockSize = 1024;
    // `data` refers to this local array and holds no copy of its own, so it has to be encoded
    // before the function returns, as the table below does.
    const uint8_t bytes[3] = {1, 2, 3};
    proto::WriteData data;
    data.offset = 4096;
    data.bytes = bytes;
    data.length = sizeof bytes;
    proto::WriteEnd end;
    end.total = 77;
    proto::CommandRequest command;
    command.code = proto::kCommandWriteEnd;
    command.length = 10;
    command.crc = 0x12345678;
    proto::StatusReply status;
    status.status = 1;
    proto::ReadReply reply;
    reply.record.assign(proto::kDeviceRecordSize, 0xAB);
    proto::DataAck ack;
    ack.offset = 1024;
    ack.contiguous = 2048;
    proto::BlockReadRequest blockRead;
    blockRead.kind = proto::kDataWavePackage;
    blockRead.capacity = 1024;
    blockRead.offset = 2048;
    proto::BlockReadReply blockReply;
    blockReply.total = 4000;
    blockReply.crc = 0xCAFEF00D;
    blockReply.bytes.assign(1024, 0x5A);
    proto::WriteOffer offer;
    offer.begin = begin;
    offer.features = proto::kFeatureHeldSlots;
    proto::OfferReply offerReply;
    // Only `held` is set here. Decoding looks at the reply by itself; whether the held bits suit
    // an offer is for `answersOffer` to say.
    offerReply.held = proto::kHeldHeader;
    proto::OfferReply resumingReply;
    // The same message in its longer form: taking the resume feature adds the offset. Both forms
    // go through one decoder, and each must refuse a byte more or less than its own length.
    resumingReply.features = proto::kFeatureResume;
    resumingReply.resumeFrom = 5000;
    // `encode` is found through its argument's namespace, so it needs no `proto::` here.
    return {
        {"read request", encode(read), decoderOf<proto::ReadRequest>(), false},
        {"write offer", encode(offer), decoderOf<proto::WriteOffer>(), false},
        {"offer reply", encode(offerReply), decoderOf<proto::OfferReply>(), false},
        {"resuming offer reply", encode(resumingReply), decoderOf<proto::OfferReply>(), false},
        {"write begin", encode(begin), decoderOf<proto::WriteBegin>(), false},
        {"write data", encode(data), decoderOf<proto::WriteData>(), true},
        {"write end", encode(end), decoderOf<proto::WriteEnd>(), false},
        {"command", encode(command), decoderOf<proto::CommandRequest>(), false},
        {"status reply", encode(status), decoderOf<proto::StatusReply>(), false},
        {"read reply", encode(reply), decoderOf<proto::ReadReply>(), true},
        {"data ack", encode(ack), decoderOf<proto::DataAck>(), false},
        {"block read request", encode(blockRead), decoderOf<proto::BlockReadRequest>(), false},
        {"block read reply", encode(blockReply), decoderOf<proto::BlockReadReply>(), true},
    };
}

TEST(Payloads, DecodeExactlyTheirOwnLength) {
    for (const PayloadCase& c : payloadCases()) {
        EXPECT_TRUE(c.decodes(c.valid)) << c.name;
        // Relies on each encoder writing at least one byte; stepping back from the end of an empty
        // payload would be undefined.
        Payload shorter(c.valid.begin(), c.valid.end() - 1);
        Payload longer = c.valid;
        longer.push_back(0);
        // A byte less can still be a whole message of these kinds. The write data above is 4 bytes
        // of offset and 3 of data, so 6 bytes simply read as two bytes of data.
        if (!c.variableLength) {
            EXPECT_FALSE(c.decodes(shorter)) << c.name << " one byte short";
            EXPECT_FALSE(c.decodes(longer)) << c.name << " one byte long";
        }
        // Holds for variable lengths too, since each of them starts with fixed fields.
        EXPECT_FALSE(c.decodes(Payload{})) << c.name << " empty";
    }
}

TEST(Payloads, VariableLengthsStayWithinTheirBounds) {
    // `Payload(4)` is four zero bytes, just the offset. At least one byte of data must follow, and
    // at most `kMaxBlockSize`.
    EXPECT_FALSE(decoderOf<proto::WriteData>()(Payload(4)));  // offset but no data
    EXPECT_TRUE(decoderOf<proto::WriteData>()(Payload(4 + proto::kMaxBlockSize)));
    EXPECT_FALSE(decoderOf<proto::WriteData>()(Payload(4 + proto::kMaxBlockSize + 1)));
    EXPECT_TRUE(decoderOf<proto::ReadReply>()(Payload(2)));  // a refusal carries no record
    // Two bytes of status, then the largest record; one byte more is refused.
    EXPECT_TRUE(decoderOf<proto::ReadReply>()(Payload(2 + proto::kMaxRecord)));
    EXPECT_FALSE(decoderOf<proto::ReadReply>()(Payload(2 + proto::kMaxRecord + 1)));
}

// An ok piece carries length, CRC-32 and at most one block; a refusal is the
// status alone, as an older terminal sends it.
TEST(Payloads, BlockReadRepliesStayWithinTheirBounds) {
    const auto decodes = decoderOf<proto::BlockReadReply>();
    // The least an ok reply can be: 2 bytes of status, 4 of length and 4 of CRC make 10, with no
    // data. The zero bytes give status 0, which is ok; nine bytes would cut into the CRC.
    EXPECT_TRUE(decodes(Payload(10)));
    EXPECT_FALSE(decodes(Payload(9)));
    EXPECT_TRUE(decodes(Payload(10 + proto::kMaxBlockSize)));
    EXPECT_FALSE(decodes(Payload(10 + proto::kMaxBlockSize + 1)));
    // A status other than 0 switches the decoder to the short form, which is these two bytes
    // exactly. A third byte fits neither form.
    Payload refusal = {static_cast<uint8_t>(proto::Status::BadRequest), 0};
    EXPECT_TRUE(decodes(refusal));
    refusal.push_back(0);
    EXPECT_FALSE(decodes(refusal));

    proto::BlockReadReply sent;
    // `total` is not the number of bytes carried: 393228 stated beside three bytes still decodes.
    sent.total = 393228;
    sent.crc = 0x01020304;
    sent.bytes = {9, 8, 7};
    proto::BlockReadReply got;
    // Asserted, since the fields below mean nothing after a failed decode.
    ASSERT_TRUE(proto::decode(encode(sent), got));
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.total, 393228u);
    EXPECT_EQ(got.crc, 0x01020304u);
    EXPECT_EQ(got.bytes, sent.bytes);
}

TEST(Payloads, FieldsSurviveTheRoundTrip) {
    proto::CommandRequest sent;
    sent.code = proto::kCommandLinkState;
    sent.argument = 1;
    // The four bytes differ and the top bit is set, so bytes swapped on one side only, or a sign
    // carried along, would show.
    sent.length = 0xA1B2C3D4;
    sent.crc = 0x0F1E2D3C;
    proto::CommandRequest got;
    ASSERT_TRUE(proto::decode(encode(sent), got));
    // The plain number rather than the constant: changing `kCommandLinkState` would change what
    // goes over the wire, and fails here.
    EXPECT_EQ(got.code, 129u);
    EXPECT_EQ(got.argument, 1u);
    EXPECT_EQ(got.length, 0xA1B2C3D4u);
    EXPECT_EQ(got.crc, 0x0F1E2D3Cu);

    proto::DataAck ack;
    // An acknowledgement with a status other than 0 keeps its full length and both offsets, unlike
    // a refused block read.
    ack.status = 3;
    ack.offset = 0x00FF00FF;
    ack.contiguous = 0x12345678;
    proto::DataAck back;
    ASSERT_TRUE(proto::decode(encode(ack), back));
    EXPECT_EQ(back.status, 3);
    EXPECT_EQ(back.offset, 0x00FF00FFu);
    EXPECT_EQ(back.contiguous, 0x12345678u);
}

}  // namespace
