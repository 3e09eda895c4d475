// Whatever a client sends, termsim answers what it can, flags what it cannot
// read, and goes on serving.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "byte_order.h"
#include "frame_pump.h"
#include "messages.h"
#include "package_identity.h"
#include "test_fixtures.h"

namespace {

using proto::encodeFrame;
using proto::FrameType;
using proto::Status;

// Sends hand-built byte streams over one TCP link and checks the answers in order. The fixture
// starts a terminal for each test, and expectAnswers writes a whole stream at once before it reads
// the first answer. Faulty requests come first and a valid one last, so its Ok shows that the
// terminal found the next frame and still serves the same client. The tables of requests and
// answers must therefore keep the same order.
std::vector<uint8_t> readRequest(uint32_t kind) {
    proto::ReadRequest request;
    request.kind = kind;
    request.capacity = proto::kDeviceRecordSize;
    return proto::encode(request);
}

// One awaited answer: its frame type and the status word its payload starts with.
struct Expected {
    FrameType type;
    Status status;
};

// A fresh terminal, link and pump for each test, so a stream that upsets one terminal can't affect
// the next test.
class Malformed : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = termsim::makeTempDirectory("malformed-");
        std::string error;
        terminal_ = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work_, {}, error);
        ASSERT_TRUE(terminal_) << error;
        link_ = terminal_->connect(error);
        ASSERT_TRUE(link_) << error;
        pump_ = std::make_unique<proto::FramePump>(*link_, nullptr);
    }
    // Takes things down in the reverse order of SetUp: the pump was built on *link_, so it goes
    // before the link, and the directory goes once the terminal is gone. It also runs when an
    // assertion in SetUp failed; resetting a null pointer does nothing.
    void TearDown() override {
        pump_.reset();
        link_.reset();
        terminal_.reset();
        std::filesystem::remove_all(work_);
    }

    // Compares type and status by position, not by sequence number, so one missing or extra answer
    // shifts all that follow. Answers beyond the expected list are not looked for. A failed ASSERT
    // leaves only this helper, not the calling test.
    void expectAnswers(const std::vector<uint8_t>& bytes, const std::vector<Expected>& expected) {
        ASSERT_TRUE(link_->writeAll(bytes.data(), bytes.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            proto::Frame frame;
            ASSERT_EQ(pump_->receive(frame, 2000), proto::PumpResult::Frame) << "answer " << i;
            EXPECT_EQ(frame.type, expected[i].type) << "answer " << i;
            // getU16 below needs two bytes, so a shorter payload must stop the check here.
            ASSERT_GE(frame.payload.size(), 2u);
            EXPECT_EQ(proto::getU16(frame.payload.data()),
                      static_cast<uint16_t>(expected[i].status))
                << "answer " << i;
        }
    }

    std::string work_;
    std::unique_ptr<termsim::TerminalUnderTest> terminal_;
    std::unique_ptr<proto::Link> link_;
    std::unique_ptr<proto::FramePump> pump_;
};

TEST_F(Malformed, DamagedFramesAreFlaggedAndTheNextRequestIsServed) {
    std::vector<uint8_t> badCrc =
        encodeFrame(FrameType::ReadRequest, 1, readRequest(proto::kDataDeviceInfo));
    // XOR with a non-zero value is sure to change the byte, so the frame no longer agrees with its
    // checksum.
    badCrc.back() ^= 0x55;
    std::vector<uint8_t> oversize = {0xA5, 0x5A, 0xFF, 0xFF, 0x01, 0, 0, 0, 0};
    std::vector<uint8_t> stream = {0x00, 0x13, 0x37};  // line noise: skipped silently
    stream.insert(stream.end(), badCrc.begin(), badCrc.end());
    stream.insert(stream.end(), oversize.begin(), oversize.end());
    const std::vector<uint8_t> good =
        encodeFrame(FrameType::ReadRequest, 2, readRequest(proto::kDataDeviceInfo));
    stream.insert(stream.end(), good.begin(), good.end());
    // Four pieces went out but three answers are due, since the noise in front gets none. The two
    // notices stand for badCrc and oversize, and the reply is for request 2.
    expectAnswers(stream, {{FrameType::DamagedNotice, Status::Damaged},
                           {FrameType::DamagedNotice, Status::Damaged},
                           {FrameType::ReadReply, Status::Ok}});
}

TEST_F(Malformed, WrongPayloadsAndStrayFramesAreAnsweredNotActedOn) {
    std::vector<uint8_t> stream;
    using Bytes = std::vector<uint8_t>;
    // Seven frames, seven answers. A known request with a bad payload, or one out of turn, is
    // answered with its own reply type. The last two faulty frames are no requests a client may
    // send, so they have no reply type and get a notice, with BadRequest rather than Damaged
    // because the frames themselves are intact.
    const std::vector<Bytes> frames = {
        encodeFrame(FrameType::ReadRequest, 1, {1, 2, 3}),  // short payload
        encodeFrame(FrameType::Command, 2, Bytes(17)),      // long payload
        encodeFrame(FrameType::WriteData, 3, Bytes(20)),    // data without a begin
        encodeFrame(FrameType::WriteEnd, 4, {0, 0, 0, 0}),  // end without a begin
        encodeFrame(FrameType::DataAck, 5, Bytes(10)),      // a reply, sent by a client
        encodeFrame(static_cast<FrameType>(0x42), 6, {}),   // unknown type
        encodeFrame(FrameType::ReadRequest, 7, readRequest(proto::kDataDeviceInfo)),
    };
    for (const auto& frame : frames) stream.insert(stream.end(), frame.begin(), frame.end());
    expectAnswers(stream, {{FrameType::ReadReply, Status::BadRequest},
                           {FrameType::CommandReply, Status::BadRequest},
                           {FrameType::DataAck, Status::OutOfSequence},
                           {FrameType::WriteEndReply, Status::OutOfSequence},
                           {FrameType::DamagedNotice, Status::BadRequest},
                           {FrameType::DamagedNotice, Status::BadRequest},
                           {FrameType::ReadReply, Status::Ok}});
}

// Piece reads of the package: the empty package here is 18 bytes long.
TEST_F(Malformed, PieceReadsOutsideThePackageAreBadRequests) {
    // Unlike readRequest, this form carries an offset, which makes it a read of part of the data.
    const auto piece = [](uint32_t kind, uint32_t capacity, uint32_t offset) {
        proto::BlockReadRequest request;
        request.kind = kind;
        request.capacity = capacity;
        request.offset = offset;
        return proto::encode(request);
    };
    const uint32_t package = proto::kDataWavePackage;
    // With 18 bytes in the package, offset 19 is past the end and bad, while offset 18 is exactly
    // the end and still Ok. Capacity must be from 1 to kMaxBlockSize, so 0 and one above the
    // maximum fail. The device record can't be read in pieces and is Refused, not bad. Eleven
    // bytes fit no form of read request.
    const std::vector<std::vector<uint8_t>> requests = {
        piece(package, 0, 0),     piece(package, proto::kMaxBlockSize + 1, 0),
        piece(package, 16, 19),   piece(proto::kDataDeviceInfo, 16, 0),
        std::vector<uint8_t>(11), piece(package, 16, 18),
        piece(package, 16, 0),
    };
    std::vector<uint8_t> stream;
    uint32_t sequence = 1;
    for (const auto& payload : requests) {
        const std::vector<uint8_t> frame = encodeFrame(FrameType::ReadRequest, sequence++, payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    expectAnswers(stream, {{FrameType::ReadReply, Status::BadRequest},
                           {FrameType::ReadReply, Status::BadRequest},
                           {FrameType::ReadReply, Status::BadRequest},
                           {FrameType::ReadReply, Status::Refused},
                           {FrameType::ReadReply, Status::BadRequest},
                           {FrameType::ReadReply, Status::Ok},
                           {FrameType::ReadReply, Status::Ok}});
}

// Identity reads in any other form than the one of package_identity.h.
TEST_F(Malformed, IdentityReadsOfAnotherFormAreBadRequests) {
    // Adds flags to the fields of a piece read; the capacity and offset rules are stricter here.
    const auto identity = [](uint32_t kind, uint32_t capacity, uint32_t offset, uint32_t flags) {
        return proto::encode(proto::IdentityReadRequest{kind, capacity, offset, flags});
    };
    const uint32_t size = static_cast<uint32_t>(proto::kPackageIdentitySize);
    const uint32_t package = proto::kDataWavePackage;
    // Each case changes one thing in the valid request at the end. Capacity must equal size
    // exactly, so one less and one more both fail; offset must be 0; flags must be kReadIdentity
    // and nothing else, so neither 0 nor an added bit passes. A correct form for another kind of
    // data is Refused instead. The last case is Ok even though the package is empty.
    const struct {
        std::vector<uint8_t> payload;
        Status status;
    } cases[] = {
        {identity(package, size - 1, 0, proto::kReadIdentity), Status::BadRequest},
        {identity(package, size + 1, 0, proto::kReadIdentity), Status::BadRequest},
        {identity(package, size, 1, proto::kReadIdentity), Status::BadRequest},
        {identity(package, size, 0, 0), Status::BadRequest},
        {identity(package, size, 0, proto::kReadIdentity | 0x2), Status::BadRequest},
        {identity(proto::kDataDeviceInfo, size, 0, proto::kReadIdentity), Status::Refused},
        {std::vector<uint8_t>(17), Status::BadRequest},
        {identity(package, size, 0, proto::kReadIdentity), Status::Ok},
    };
    std::vector<uint8_t> stream;
    std::vector<Expected> expected;
    uint32_t sequence = 1;
    for (const auto& c : cases) {
        const std::vector<uint8_t> frame =
            encodeFrame(FrameType::ReadRequest, sequence++, c.payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
        // Filled in the same loop as the stream, so answer i belongs to case i and a new case
        // needs no second table.
        expected.push_back({FrameType::ReadReply, c.status});
    }
    expectAnswers(stream, expected);
}

}  // namespace
