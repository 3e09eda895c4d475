// The write offer's pieces both sides share: the offer keeps every field
// through the wire, a reply is checked against the offer it answers, and the
// stream is the package less what is held.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "crc32.h"
#include "messages.h"
#include "write_offer.h"

namespace {

using proto::kFeatureHeldSlots;
using proto::kHeldHeader;

// Slots 0 and 3 present (5 and 3 bytes), header first.
std::vector<uint8_t> smallPackage() {
    proto::wavepkg::Header header;
    header.present[0] = header.present[3] = 1;
    header.length[0] = 5;
    header.length[3] = 3;
    std::vector<uint8_t> package(proto::wavepkg::kHeaderSize);
    proto::wavepkg::encodeHeader(header, package.data());
    // The tens digit tells the slot, 10 to 14 for slot 0 and 30 to 32 for slot 3, so a wrong cut
    // in a later test is easy to read.
    for (uint8_t byte : {10, 11, 12, 13, 14, 30, 31, 32}) package.push_back(byte);
    return package;
}

proto::WriteOffer offerFor(const std::vector<uint8_t>& package) {
    proto::WriteOffer offer;
    offer.begin.kind = proto::kDataWavePackage;
    offer.begin.total = static_cast<uint32_t>(package.size());
    offer.begin.blockSize = 1024;
    offer.features = kFeatureHeldSlots;
    // The checksum covers the whole package, header included, while the digests cover the slots
    // one by one.
    offer.packageCrc = proto::crc32(package.data(), package.size());
    offer.header = proto::wavepkg::decodeHeader(package.data());
    // A failure here marks the calling test as failed but does not stop it, since EXPECT, unlike
    // ASSERT, does not return.
    EXPECT_TRUE(proto::slotDigests(package.data(), package.size(), offer.digests));
    return offer;
}

TEST(WriteOffer, KeepsEveryFieldThroughTheWire) {
    const std::vector<uint8_t> package = smallPackage();
    const proto::WriteOffer offer = offerFor(package);
    const std::vector<uint8_t> payload = encode(offer);
    ASSERT_EQ(payload.size(), proto::kWriteOfferSize);
    // Its first ten bytes are the plain begin's.
    EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.begin() + 10), encode(offer.begin));
    proto::WriteOffer back;
    ASSERT_TRUE(proto::decode(payload, back));
    // Comparing the encoded bytes covers every field that travels without naming each one here.
    EXPECT_EQ(encode(back), payload);
    EXPECT_EQ(back.packageCrc, offer.packageCrc);
    EXPECT_EQ(back.digests, offer.digests);
    // A plain begin is no offer, and an offer no plain begin.
    EXPECT_FALSE(proto::decode(encode(offer.begin), back));
    proto::WriteBegin plain;
    EXPECT_FALSE(proto::decode(payload, plain));
}

TEST(WriteOffer, DigestsNameEachPresentSlotAndZeroTheAbsent) {
    const std::vector<uint8_t> package = smallPackage();
    const proto::WriteOffer offer = offerFor(package);
    proto::Sha256Digest slot0{};
    // Slot 0's data starts right after the 18-byte header and is 5 bytes long.
    ASSERT_TRUE(proto::sha256Digest(package.data() + 18, 5, slot0));
    EXPECT_EQ(offer.digests[0], slot0);
    EXPECT_NE(offer.digests[3], proto::Sha256Digest{});
    EXPECT_EQ(offer.digests[1], proto::Sha256Digest{});
    proto::SlotDigests unused;
    // The header's lengths call for 18 + 5 + 3 = 26 bytes; with 25 the last slot is incomplete and
    // no digests are given.
    EXPECT_FALSE(proto::slotDigests(package.data(), package.size() - 1, unused));
}

TEST(WriteOffer, OnlyAnOkReplyOfItsLengthDecodes) {
    proto::OfferReply reply;
    std::vector<uint8_t> payload = encode(reply);
    // Byte 0 is the status. The length stays right, so the status alone causes the refusal.
    payload[0] = static_cast<uint8_t>(proto::Status::Refused);
    EXPECT_FALSE(proto::decode(payload, reply));
}

// The resume offset travels exactly when the resume feature is taken, so a
// reply of the other length is malformed whatever its bytes.
TEST(WriteOffer, TheResumeOffsetComesWithTheResumeFeatureOnly) {
    proto::OfferReply resuming;
    resuming.features = proto::kFeatureResume | kFeatureHeldSlots;
    // 70000 is above 65535, so an offset cut to 16 bits on the way would show.
    resuming.resumeFrom = 70000;
    std::vector<uint8_t> payload = encode(resuming);
    ASSERT_EQ(payload.size(), proto::kResumingReplySize);
    proto::OfferReply back;
    ASSERT_TRUE(proto::decode(payload, back));
    EXPECT_EQ(back.resumeFrom, 70000u);
    // Byte 6 carries the features. Without the resume bit the payload is now too long for what it
    // claims.
    payload[6] = static_cast<uint8_t>(kFeatureHeldSlots);
    EXPECT_FALSE(proto::decode(payload, back));
    payload.resize(proto::kOfferReplySize);
    ASSERT_TRUE(proto::decode(payload, back));
    // back held 70000 from the first decode, so decoding a reply without an offset has to set the
    // field to 0 and not leave it alone.
    EXPECT_EQ(back.resumeFrom, 0u);
    // The opposite mismatch: the feature is claimed, but the offset's bytes are gone.
    payload[6] = static_cast<uint8_t>(proto::kFeatureResume);
    EXPECT_FALSE(proto::decode(payload, back));
}

TEST(WriteOffer, AReplyMayOnlyHoldWhatTheOfferHas) {
    const proto::WriteOffer offer = offerFor(smallPackage());
    struct Case {
        const char* name;
        uint16_t features;
        uint8_t held;
        bool answers;
    };
    // Bit n of held stands for slot n. The offer has slots 0 and 3, so 0x09 is the most slots a
    // reply may hold, and 0x02 names slot 1, which is absent. Held bits also need the held-slots
    // feature in the same reply.
    const Case cases[] = {
        {"nothing taken", 0, 0, true},
        {"held slots taken, nothing held", kFeatureHeldSlots, 0, true},
        {"header and both slots", kFeatureHeldSlots, kHeldHeader | 0x09, true},
        {"a feature not offered", kFeatureHeldSlots | 0x0002, 0, false},
        {"held without the feature", 0, 0x01, false},
        {"an absent slot", kFeatureHeldSlots, 0x02, false},
        {"bit 7", kFeatureHeldSlots, 0x80, false},
    };
    for (const Case& c : cases) {
        proto::OfferReply reply;
        reply.features = c.features;
        reply.held = c.held;
        EXPECT_EQ(proto::answersOffer(offer, reply), c.answers) << c.name;
    }
}

TEST(WriteOffer, TheStreamIsThePackageLessWhatIsHeld) {
    const std::vector<uint8_t> package = smallPackage();
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    struct Case {
        uint8_t held;
        std::vector<uint8_t> tail;  // what follows the header, when it is sent
        bool header;
    };
    // Holding slot 3 (0x08) leaves slot 0's five bytes, and holding slot 0 (0x01) leaves slot 3's
    // three. With the header and both slots held, nothing is left to send and the stream is empty.
    const Case cases[] = {
        {0, {10, 11, 12, 13, 14, 30, 31, 32}, true},
        {0x01, {30, 31, 32}, true},
        {kHeldHeader | 0x08, {10, 11, 12, 13, 14}, false},
        {kHeldHeader | 0x09, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> expected;
        if (c.header)
            expected.assign(package.begin(), package.begin() + proto::wavepkg::kHeaderSize);
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(proto::streamOf(package.data(), c.held), expected) << int(c.held);
        // streamLength works from the header alone and must agree with the bytes streamOf really
        // gives: with only slot 0 held, 18 + 3 = 21.
        EXPECT_EQ(proto::streamLength(header, c.held), expected.size()) << int(c.held);
    }
}

}  // namespace
