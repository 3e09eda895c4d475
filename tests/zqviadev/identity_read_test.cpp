// FV_ReadDataFromZQ with DATA_PACKAGE_IDENTITY against termsim: one request
// names the committed package (the empty one when nothing is committed) as
// WavePackageIdentity lays it out, a short buffer is refused before anything
// is sent, and a terminal from before the identity read refuses it with
// bad-request, where a read of the package still works.
#include <cstring>

#include "crc32.h"
#include "package_identity.h"
#include "test_support.h"

namespace zqtest {
namespace {

// The two helpers hand raw outcomes to the tests, so refusals can be checked as well as answers;
// what the device information states is compared with how the terminal then treats the identity
// read.
class IdentityReadTest : public DeviceTest {
protected:
    // `length` is separate from the struct so that a test can claim a buffer one byte short. Count
    // comes before status here, the other way round in the library's call.
    long readIdentity(long index, WavePackageIdentity& identity, unsigned long length,
                      unsigned long& count, unsigned short& status) {
        return dev_.FV_ReadDataFromZQ(index, DATA_PACKAGE_IDENTITY, &identity, length, 0, &status,
                                      &count, 3000, nullptr);
    }

    // The result is ignored: `info` starts as zeros, so a read that fills in nothing gives false.
    // Time-out 0 means the default one.
    bool statesIdentityRead(long index) {
        DeviceInfo info{};
        dev_.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, &info, sizeof info, 0, nullptr, nullptr, 0,
                               nullptr);
        return (reinterpret_cast<const uint8_t*>(&info)[46] & 0x01) != 0;
    }
};

TEST_F(IdentityReadTest, NamesTheEmptyThenTheCommittedPackage) {
    startTermsim();
    const long index = openConnection();
    EXPECT_TRUE(statesIdentityRead(index));
    WavePackageIdentity identity{};
    unsigned long count = 0;
    // Starts nonzero, so the 0 expected below must come from the call.
    unsigned short status = 0xFFFF;
    long result = readIdentity(index, identity, sizeof identity, count, status);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(218u, count);
    EXPECT_EQ(0, status);
    EXPECT_EQ(18u, identity.total);
    // The empty package is 18 zero bytes, and its checksum covers them.
    const uint8_t empty[18] = {};
    EXPECT_EQ(proto::crc32(empty, sizeof empty), identity.crc);

    const std::vector<uint8_t> package = makePackage({1000, 0, 3000, 500, 0, 4096});
    ASSERT_EQ(ZQ_OK, writePackage(index, package));
    ASSERT_EQ(ZQ_OK, command(index, CMD_WAVE_WRITE_END));
    result = readIdentity(index, identity, sizeof identity, count, status);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    // The expected bytes are worked out from the package itself, without the library, so the
    // comparison pins the struct's field order and padding as well as its values.
    proto::PackageIdentity expected;
    ASSERT_TRUE(proto::identityOf(package.data(), package.size(), expected));
    uint8_t wire[proto::kPackageIdentitySize];
    proto::encodeIdentity(expected, wire);
    EXPECT_EQ(0, std::memcmp(wire, &identity, sizeof wire)) << "laid out as on the wire";
    EXPECT_EQ(package.size(), identity.total);
    EXPECT_EQ(1, identity.present[0]);
    EXPECT_EQ(0, identity.present[1]);
    EXPECT_EQ(4096, identity.length[5]);

    // An unchanged count of logged requests shows that the refusal came before anything reached
    // the terminal.
    const size_t logged = termsim_->requestLines().size();
    EXPECT_EQ(ZQ_ERR_ARGUMENT, readIdentity(index, identity, sizeof identity - 1, count, status));
    EXPECT_EQ(logged, termsim_->requestLines().size()) << "nothing was sent";
    dev_.FV_DisConnect(index);
}

TEST_F(IdentityReadTest, ATerminalFromBeforeItRefusesItAsABadRequest) {
    startTermsim({"--old-terminal"});
    const long index = openConnection();
    EXPECT_FALSE(statesIdentityRead(index));
    WavePackageIdentity identity{};
    unsigned long count = 0;
    unsigned short status = 0;
    const long result = readIdentity(index, identity, sizeof identity, count, status);
    EXPECT_EQ(ZQ_ERR_REFUSED, result) << describe(result);
    EXPECT_EQ(2, status);
    EXPECT_EQ(0u, count);
    // 393228 is 18 + 6 * 65535, room for six slots of the largest 16-bit length; with nothing
    // committed only 18 bytes come back.
    std::vector<uint8_t> whole(393228);
    EXPECT_EQ(ZQ_OK, dev_.FV_ReadDataFromZQ(index, DATA_WAVE_PACKAGE, whole.data(), 393228, 0,
                                            &status, &count, 3000, nullptr));
    EXPECT_EQ(18u, count);
    dev_.FV_DisConnect(index);
}

}  // namespace
}  // namespace zqtest
