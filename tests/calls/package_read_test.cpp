// ClientSession::readPackage against a real termsim: the committed package
// comes back byte for byte in pieces, an empty one when nothing is committed,
// bounded by the caller's buffer, and refused like any other read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client_session.h"
#include "messages.h"
#include "termsim_session.h"
#include "test_fixtures.h"
#include "wave_package.h"

namespace {

using termsim::LinkKind;
using termsim::makePackage;

class PackageRead : public TermsimSession {
protected:
    // Takes two steps: the write delivers the bytes, and the write-end command makes them the
    // committed package that a later read returns.
    void commit(const std::vector<uint8_t>& package) {
        ASSERT_EQ(session_->writeData(proto::kDataWavePackage, package.data(),
                                      static_cast<uint32_t>(package.size()), 1024, nullptr,
                                      kTimeoutMs, nullptr),
                  ZQ_OK);
        ASSERT_EQ(session_->command(proto::kCommandWriteEnd, 0, nullptr, kTimeoutMs), ZQ_OK);
    }

    // Reads with a buffer of the largest package; `result` and `status` get the outcome.
    std::vector<uint8_t> read(uint32_t blockSize, long& result, uint16_t* status = nullptr) {
        std::vector<uint8_t> out(proto::wavepkg::kMaxPackage, 0xEE);
        uint32_t length = 0;
        result = session_->readPackage(out.data(), static_cast<uint32_t>(out.size()), blockSize,
                                       &length, status, kTimeoutMs);
        out.resize(length);
        return out;
    }
};

// PackageRead already brings in the gtest Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class PackageReadOverLink : public PackageRead, public ::testing::WithParamInterface<LinkKind> {};

TEST_P(PackageReadOverLink, GivesTheEmptyPackageThenTheCommittedOneByteForByte) {
    start({}, GetParam());
    long result = 0;
    EXPECT_EQ(read(1024, result), std::vector<uint8_t>(proto::wavepkg::kHeaderSize, 0));
    EXPECT_EQ(result, ZQ_OK);

    const std::vector<uint8_t> package = makePackage({1200, 800, 0, 3001, 64, 20000}, 3);
    commit(package);
    EXPECT_EQ(read(1024, result), package);
    EXPECT_EQ(result, ZQ_OK);
    // A read changes nothing: the terminal still holds the same package.
    EXPECT_EQ(termsim::readWholeFile(terminal_->storePath("package.bin")),
              std::string(package.begin(), package.end()));
}

INSTANTIATE_TEST_SUITE_P(Links, PackageReadOverLink,
                         ::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const ::testing::TestParamInfo<LinkKind>& info) {
                             return std::string(termsim::linkKindName(info.param));
                         });

TEST_F(PackageRead, EveryBlockSizeReadsTheLargestPackage) {
    start({});
    // Six full slots and the 18-byte header make 393228 bytes. Pieces of 1000 take 394 requests,
    // the last for 228 bytes; 5000 is cut to 4096, which takes 97.
    const std::vector<uint8_t> package = makePackage({65535, 65535, 65535, 65535, 65535, 65535}, 5);
    commit(package);
    // Sizes outside 16..4096 are clamped as for a write; 1000 leaves a short last piece.
    for (uint32_t blockSize : {1000u, 4096u, 5000u}) {
        long result = 0;
        EXPECT_EQ(read(blockSize, result), package) << "block " << blockSize;
        EXPECT_EQ(result, ZQ_OK) << "block " << blockSize;
    }
    // One line per read, not per piece.
    size_t reads = 0;
    // Searching on from at + 1 steps past the match just counted.
    for (size_t at = requests().find("\"op\":\"read\""); at != std::string::npos;
         at = requests().find("\"op\":\"read\"", at + 1)) {
        ++reads;
    }
    EXPECT_EQ(reads, 3u) << requests();
}

TEST_F(PackageRead, ABufferShorterThanThePackageGetsItsLengthAndNothingElse) {
    start({});
    const std::vector<uint8_t> package = makePackage({500, 0, 0, 0, 0, 600}, 7);
    commit(package);
    // The package is 1118 bytes and the call is told 1117. The buffer really holds 1126, so a
    // write past the stated length would change a 0xEE byte.
    std::vector<uint8_t> buffer(package.size() + 8, 0xEE);
    uint32_t length = 0;
    EXPECT_EQ(session_->readPackage(buffer.data(), static_cast<uint32_t>(package.size() - 1), 1024,
                                    &length, nullptr, kTimeoutMs),
              ZQ_ERR_ARGUMENT);
    EXPECT_EQ(length, package.size());
    EXPECT_EQ(buffer, std::vector<uint8_t>(package.size() + 8, 0xEE)) << "nothing is copied";
    // A null buffer of length 0 asks for the length alone.
    EXPECT_EQ(session_->readPackage(nullptr, 0, 1024, &length, nullptr, kTimeoutMs),
              ZQ_ERR_ARGUMENT);
    EXPECT_EQ(length, package.size());
    EXPECT_EQ(session_->readPackage(nullptr, 10, 1024, &length, nullptr, kTimeoutMs),
              ZQ_ERR_ARGUMENT);
    // length still held 1118 from the call before, so 0 shows that this refusal resets it.
    EXPECT_EQ(length, 0u);
}

TEST_F(PackageRead, ARefusedReadGivesMinusSixAndTheStatus) {
    start({"--refuse", "read:25"});
    long result = 0;
    // Starts at a value other than the expected one, so a status never filled in fails the check
    // below.
    uint16_t status = 0xFFFF;
    EXPECT_TRUE(read(1024, result, &status).empty());
    EXPECT_EQ(result, ZQ_ERR_REFUSED);
    EXPECT_EQ(status, static_cast<uint16_t>(proto::Status::Refused));
    EXPECT_NE(requests().find("\"op\":\"read\",\"kind\":25,\"bytes\":0,\"status\":\"refused\""),
              std::string::npos)
        << requests();
}

TEST_F(PackageRead, AVanishedTerminalIsALinkFailure) {
    start({});
    commit(makePackage({65535, 65535, 65535, 65535, 65535, 65535}, 8));
    // Killed after the commit and before the first read request, so no piece arrives and the
    // reported length stays 0.
    terminal_->process().kill();
    long result = 0;
    EXPECT_TRUE(read(16, result).empty());
    EXPECT_EQ(result, ZQ_ERR_LINK) << ZQ_ResultText(result);
}

// The read keeps pace with the floor on the line's speed (read_bound.h),
// piece by piece: a slow but steady terminal (100 ms a piece, far slower
// than the 256 kbit/s a TCP link was once held to) reads to the end, while
// one that answers each piece just inside the time-out, slower than half the
// floor, is stopped within a few pieces instead of after all of them.
TEST_F(PackageRead, ASteadySlowReadEndsAndADrippingOneIsStoppedEarly) {
    constexpr uint32_t kBlock = 64;
    constexpr unsigned kPieceTimeoutMs = 1000;
    const std::vector<uint8_t> package = makePackage({500, 0, 482, 0, 0, 0}, 4);  // 16 pieces
    struct Case {
        const char* delayMs;
        long result;
        unsigned longestMs;
    };
    const Case cases[] = {{"100", ZQ_OK, 3000}, {"400", ZQ_ERR_READ_BOUND, 16 * 400 / 2}};
    for (const Case& c : cases) {
        start({});
        commit(package);
        start({"--delay-ms", c.delayMs});
        std::vector<uint8_t> out(proto::wavepkg::kMaxPackage);
        uint32_t length = 0;
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_EQ(session_->readPackage(out.data(), static_cast<uint32_t>(out.size()), kBlock,
                                        &length, nullptr, kPieceTimeoutMs),
                  c.result)
            << c.delayMs;
        const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - begun)
                                .count();
        EXPECT_LT(tookMs, c.longestMs) << c.delayMs;
    }
}

}  // namespace
