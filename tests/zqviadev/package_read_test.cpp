// FV_ReadDataFromZQ with DATA_WAVE_PACKAGE against termsim: the committed
// package comes back whole, the empty one when nothing is committed, and a
// short buffer gets the package's length and nothing else.
#include "test_support.h"

namespace zqtest {
namespace {

class PackageReadTest : public DeviceTest {
protected:
    // `length` is what the library is told, separate from the vector's real size, so a test can
    // claim a shorter buffer. It must not exceed `buffer.size()`.
    long readPackage(long index, std::vector<uint8_t>& buffer, unsigned long length,
                     unsigned long& count, unsigned short& status) {
        return dev_.FV_ReadDataFromZQ(index, DATA_WAVE_PACKAGE, buffer.data(), length, 0, &status,
                                      &count, 3000, nullptr);
    }
};

TEST_F(PackageReadTest, ReadsBackTheEmptyThenTheCommittedPackage) {
    startTermsim();
    const long index = openConnection();
    // The 0xEE fill proves that the 18 zero bytes expected below were written by the read and were
    // not there before.
    std::vector<uint8_t> buffer(393228, 0xEE);
    unsigned long count = 0;
    unsigned short status = 0xFFFF;
    long result = readPackage(index, buffer, 393228, count, status);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(18u, count);
    EXPECT_EQ(std::vector<uint8_t>(18, 0),
              std::vector<uint8_t>(buffer.begin(), buffer.begin() + 18));

    const std::vector<uint8_t> package = makePackage({1000, 0, 3000, 500, 0, 4096});
    ASSERT_EQ(ZQ_OK, writePackage(index, package));
    ASSERT_EQ(ZQ_OK, command(index, CMD_WAVE_WRITE_END));
    dev_.m_blockSize = 512;  // the pieces follow the frame size the program set
    result = readPackage(index, buffer, 393228, count, status);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    // Must be an assertion that stops the test: `count` bounds the iterator range below, and a
    // wrong value could run past the buffer.
    ASSERT_EQ(package.size(), count);
    EXPECT_EQ(package, std::vector<uint8_t>(buffer.begin(), buffer.begin() + count));
    EXPECT_EQ(0, status);

    // The buffer still holds the package from the last read, so it is filled again to make a
    // single copied byte show.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    result =
        readPackage(index, buffer, static_cast<unsigned long>(package.size() - 1), count, status);
    // One byte too few fails the whole read, yet `count` reports the full size, which tells a
    // caller how large a buffer to bring.
    EXPECT_EQ(ZQ_ERR_ARGUMENT, result) << describe(result);
    EXPECT_EQ(package.size(), count);
    EXPECT_EQ(std::vector<uint8_t>(buffer.size(), 0xEE), buffer) << "nothing is copied";
    dev_.FV_DisConnect(index);
}

// A refusal by the terminal shows in two places: the return value is ZQ_ERR_REFUSED and `status`,
// which starts at 0, becomes 1. `count` stays 0.
TEST_F(PackageReadTest, ARefusedReadIsMinusSix) {
    startTermsim({"--refuse", "read:25"});
    const long index = openConnection();
    std::vector<uint8_t> buffer(393228);
    unsigned long count = 0;
    unsigned short status = 0;
    const long result = readPackage(index, buffer, 393228, count, status);
    EXPECT_EQ(ZQ_ERR_REFUSED, result) << describe(result);
    EXPECT_EQ(1, status);
    EXPECT_EQ(0u, count);
    dev_.FV_DisConnect(index);
}

}  // namespace
}  // namespace zqtest
