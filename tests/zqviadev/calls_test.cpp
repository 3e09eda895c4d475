// Each call of the library's table against termsim, as the program makes it,
// and the results it relies on; the whole write attempt over TCP and a serial
// line alike.
#include <cstring>

#include "comm_settings.h"
#include "test_support.h"

namespace zqtest {
namespace {

// Adds nothing to DeviceTest; it names the suite and is the base of the two parameterised fixtures
// below.
class CallsTest : public DeviceTest {};

TEST_F(CallsTest, DeviceInfoFillsTheRecordWithTheTerminalsFields) {
    startTermsim({"--hw-revision", "0x0103", "--hw-kind", "0x0103", "--wave-support", "3"});
    const long index = openConnection();
    DeviceInfo info;
    // Filled with 0xEE, and status with 0xFFFF, so that a field the call leaves unwritten cannot
    // look right by chance.
    std::memset(&info, 0xEE, sizeof(info));
    unsigned short status = 0xFFFF;
    unsigned long count = 0;
    const long result = dev_.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, &info, sizeof(info), 0,
                                               &status, &count, 0, nullptr);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(0x0103, info.hwRevision);
    EXPECT_EQ(0x0103, info.hwKind);
    EXPECT_EQ(3, info.hwWaveSupport);
    EXPECT_EQ(0, status);
    EXPECT_EQ(sizeof(DeviceInfo), count);
    dev_.FV_DisConnect(index);
}

TEST_F(CallsTest, NullStatusAndCountPointersAreAccepted) {
    startTermsim();
    const long index = openConnection();
    DeviceInfo info = {};
    long result =
        dev_.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, &info, 48, 0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(0x0102, info.hwRevision);
    std::vector<uint8_t> package = makePackage({10, 0, 0, 0, 0, 20});
    result = dev_.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, package.data(), dataTotal(package), 0,
                                   nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(ZQ_OK, result) << describe(result);
    result = dev_.FV_SendCommandToZQ(index, CMD_WAVE_WRITE_END, 0, nullptr, nullptr, 0);
    EXPECT_EQ(ZQ_OK, result) << describe(result);
    dev_.FV_DisConnect(index);
}

// The program's whole write attempt, call by call, with its arguments, over
// each kind of link: TCP, and a COM port on a pty pair. Slots of several
// blocks, ones under a block, one of exactly four blocks.
const std::vector<uint16_t> kWriteSequenceBlocks = {6000, 5000, 3000, 500, 700, 4096};

class WriteSequenceTest : public CallsTest,
                          public ::testing::WithParamInterface<fixture::LinkKind> {};

TEST_P(WriteSequenceTest, CommitsAndPlaysThePackage) {
    startTermsimOn(GetParam());
    // A fatal assertion inside startTermsimOn leaves only that function, so the test has to return
    // by itself before it uses a terminal that did not start.
    if (HasFatalFailure()) return;
    const long index = openConnection();
    DeviceInfo info = {};
    unsigned short status = 0;
    long result =
        dev_.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, &info, 48, 0, &status, nullptr, 0, nullptr);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(0x0102, info.hwRevision);
    EXPECT_EQ(ZQ_OK, command(index, CMD_LINK_STATE, 0, 15000));
    ProgressWindow window;
    // At 1024 to a block, 6000 is five full blocks and 880 over, 500 and 700 stay under one, and
    // 4096 fills exactly four.
    const std::vector<uint8_t> package = makePackage(kWriteSequenceBlocks);
    unsigned long count = 0;
    // The call gets a copy, so the comparison with the stored file uses bytes that the library
    // could not have changed.
    std::vector<uint8_t> buffer = package;
    result = dev_.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, buffer.data(), dataTotal(package), 0,
                                   &status, &count, 4000, window.handle());
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    // The length passed in is dataTotal, which leaves the header out, while the count that comes
    // back covers the package with its header.
    EXPECT_EQ(package.size(), count) << "the whole package, header included, is sent";
    EXPECT_EQ(100, window.percents().empty() ? -1 : window.percents().back());
    result = command(index, CMD_WAVE_WRITE_END, 0, 6000);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    result = command(index, CMD_PLAY_WAVE, 0, 30000);
    EXPECT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(ZQ_OK, command(index, CMD_LINK_STATE, 1, 15000));
    dev_.FV_DisConnect(index);

    EXPECT_EQ(std::string(package.begin(), package.end()), termsim_->readStoreFile("package.bin"));
    EXPECT_EQ(1u, requests("write", "\"kind\":25").size()) << "one package write";
    EXPECT_EQ(1u, requests("command", "\"code\":28,\"arg\":0,\"status\":\"ok\"").size());
    EXPECT_EQ(1u, requests("command", "\"code\":29,\"arg\":0,\"status\":\"ok\"").size());
    // The same code was also sent with argument 0 at the start, so the pattern includes the
    // argument to match the closing command alone.
    EXPECT_EQ(1u, requests("command", "\"code\":129,\"arg\":1,\"status\":\"ok\"").size());
    EXPECT_EQ(1u, requests("disconnect").size());
}

INSTANTIATE_TEST_SUITE_P(Links, WriteSequenceTest,
                         ::testing::Values(fixture::LinkKind::Tcp, fixture::LinkKind::Serial),
                         [](const ::testing::TestParamInfo<fixture::LinkKind>& info) {
                             return std::string(fixture::linkKindName(info.param));
                         });

TEST_F(CallsTest, SecondWriteReplacesTheCommittedPackage) {
    startTermsim();
    const long index = openConnection();
    // The second package is larger than the first, and the file is compared after each commit, so
    // bytes left from the first package or appended to it would show.
    for (uint16_t size : {300, 5000}) {
        const std::vector<uint8_t> package = makePackage({size, size, 0, 1, size, 2});
        ASSERT_EQ(ZQ_OK, writePackage(index, package));
        ASSERT_EQ(ZQ_OK, command(index, CMD_WAVE_WRITE_END));
        EXPECT_EQ(std::string(package.begin(), package.end()),
                  termsim_->readStoreFile("package.bin"));
    }
    dev_.FV_DisConnect(index);
}

// -6 only when the terminal answered and refused; the status word says why.
class RefusalTest;

// Pairs a fault for termsim's --refuse option with the step that runs into it. The steps are
// members of RefusalTest, which is why that class is declared beforehand.
struct Refusal {
    const char* fault;
    long (RefusalTest::*call)(long index, unsigned short* status);
};

// GoogleTest finds this overload by argument type and prints the fault; without it a failure would
// show the struct as raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.fault; }

// Wraps calls with different arguments in one signature, so that the table of Refusal values can
// point to them and one test body can run them.
class RefusalTest : public CallsTest, public ::testing::WithParamInterface<Refusal> {
public:
    long readInfo(long index, unsigned short* status) {
        DeviceInfo info = {};
        return readDeviceInfo(index, info, status);
    }
    long writeSome(long index, unsigned short* status) {
        std::vector<uint8_t> package = makePackage({64, 64, 64, 64, 64, 64});
        return dev_.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, package.data(), dataTotal(package),
                                     0, status, nullptr, 4000, nullptr);
    }
    long commitAfterWrite(long index, unsigned short* status) {
        // The write has to succeed first, so that the refusal comes from the commit. EXPECT is
        // used because ASSERT returns without a value and does not compile in a function returning
        // long.
        EXPECT_EQ(ZQ_OK, writeSome(index, nullptr));
        return command(index, CMD_WAVE_WRITE_END, 0, 6000, status);
    }
    long play(long index, unsigned short* status) {
        return command(index, CMD_PLAY_WAVE, 0, 30000, status);
    }
    long linkState(long index, unsigned short* status) {
        return command(index, CMD_LINK_STATE, 0, 15000, status);
    }
};

TEST_P(RefusalTest, RefusalIsMinusSixWithTheTerminalsStatus) {
    startTermsim({"--refuse", GetParam().fault});
    const long index = openConnection();
    unsigned short status = 0;
    const long result = (this->*GetParam().call)(index, &status);
    EXPECT_EQ(ZQ_ERR_REFUSED, result) << describe(result);
    EXPECT_EQ(1, status) << "the terminal's 'refused' status";
    dev_.FV_DisConnect(index);
}

// The part before the colon names the type of request and the number is its kind or command code,
// the same ones the request log shows: write:25 meets kind 25, command:28 code 28.
INSTANTIATE_TEST_SUITE_P(EveryRefusableCall, RefusalTest,
                         ::testing::Values(Refusal{"read:19", &RefusalTest::readInfo},
                                           Refusal{"write:25", &RefusalTest::writeSome},
                                           Refusal{"command:28", &RefusalTest::commitAfterWrite},
                                           Refusal{"command:29", &RefusalTest::play},
                                           Refusal{"command:129", &RefusalTest::linkState}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             std::string name = info.param.fault;
                             for (char& c : name) {
                                 // Colons are not allowed in a GoogleTest name, so read:19 becomes
                                 // read_19.
                                 if (c == ':') c = '_';
                             }
                             return name;
                         });

TEST_F(CallsTest, NoTerminalListeningIsALinkFailureNotARefusal) {
    startTermsim();
    // The terminal is started and stopped again, so nothing answers when the link is opened.
    // Taking the index still works, because the link is first tried by the open.
    ASSERT_EQ(0, termsim_->stop());
    const long index = takeIndex();
    ASSERT_GE(index, 1);
    const uint64_t started = nowMs();
    const long result = dev_.ZQ_OpenCommPort(index);
    EXPECT_EQ(ZQ_ERR_LINK, result) << describe(result);
    // The open may use the whole default time-out, and 1000 ms are allowed on top of it.
    EXPECT_LT(nowMs() - started, 1000u + ZQ_DEFAULT_TIMEOUT_MS);
    // The program still sends the closing command and disconnects.
    EXPECT_EQ(ZQ_ERR_NOT_OPEN, command(index, CMD_LINK_STATE, 1, 15000));
    dev_.FV_DisConnect(index);
}

TEST_F(CallsTest, PlayWithNothingCommittedIsRefused) {
    startTermsim();
    const long index = openConnection();
    const long result = command(index, CMD_PLAY_WAVE, 0, 30000);
    EXPECT_EQ(ZQ_ERR_REFUSED, result) << describe(result);
    dev_.FV_DisConnect(index);
}

// Arguments the library refuses before anything reaches the terminal.
TEST_F(CallsTest, InvalidArgumentsAreRefusedLocally) {
    startTermsim();
    const long index = openConnection();
    std::vector<uint8_t> package = makePackage({100, 100, 100, 0, 0, 0});
    const unsigned long total = dataTotal(package);
    struct Case {
        const char* what;
        void* buffer;
        unsigned long length;
        unsigned long reserved;
    };
    // T is dataTotal, which has to agree with the lengths in the package's header. A value one off
    // either way, or 18 over, must fail.
    const Case cases[] = {
        {"T one less than the header's lengths", package.data(), total - 1, 0},
        {"T one more than the header's lengths", package.data(), total + 1, 0},
        {"T + 18 counted as T", package.data(), total + 18, 0},
        {"no buffer", nullptr, total, 0},
        {"fifth argument not 0", package.data(), total, 1},
    };
    for (const Case& c : cases) {
        const long result = dev_.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, c.buffer, c.length,
                                                  c.reserved, nullptr, nullptr, 0, nullptr);
        EXPECT_EQ(ZQ_ERR_ARGUMENT, result) << c.what << ": " << describe(result);
    }
    DeviceInfo info = {};
    EXPECT_EQ(ZQ_ERR_ARGUMENT, dev_.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, nullptr, 48, 0,
                                                      nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(ZQ_ERR_ARGUMENT, dev_.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, &info, 48, 7,
                                                      nullptr, nullptr, 0, nullptr));
    // Checked before the valid write below, which would itself appear in the list.
    EXPECT_TRUE(requests("write").empty()) << "nothing was sent";
    // The connection is still usable after the refusals.
    EXPECT_EQ(ZQ_OK, writePackage(index, package));
    dev_.FV_DisConnect(index);
}

TEST_F(CallsTest, UnknownOrFreedIndexIsNotOpen) {
    startTermsim();
    DeviceInfo info = {};
    std::vector<uint8_t> package = makePackage({16, 0, 0, 0, 0, 0});
    // Tries the open first: if it wrongly succeeded, the calls after it would reach the terminal
    // and fail the check too. The braces guarantee this order.
    auto everyCall = [&](long index) {
        return std::vector<long>{
            dev_.ZQ_OpenCommPort(index),
            readDeviceInfo(index, info),
            dev_.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, package.data(), dataTotal(package), 0,
                                  nullptr, nullptr, 0, nullptr),
            dev_.FV_SendCommandToZQ(index, CMD_LINK_STATE, 0, nullptr, nullptr, 0),
        };
    };
    // Index 1 is the first one handed out, but here it has not been taken yet; the list also has
    // negative numbers, 0 and larger numbers.
    for (long index : {-6L, -1L, 0L, 1L, 8L, 9L, 1000L}) {
        for (long result : everyCall(index)) {
            EXPECT_EQ(ZQ_ERR_NOT_OPEN, result) << "index " << index << ": " << describe(result);
        }
        dev_.FV_DisConnect(index);  // harmless
    }
    const long index = openConnection();
    dev_.FV_DisConnect(index);
    for (long result : everyCall(index)) {
        EXPECT_EQ(ZQ_ERR_NOT_OPEN, result) << "freed index: " << describe(result);
    }
}

TEST_F(CallsTest, DataCallsBeforeOpenAreNotOpen) {
    startTermsim();
    const long index = takeIndex();
    ASSERT_GE(index, 1);
    EXPECT_EQ(ZQ_ERR_NOT_OPEN, command(index, CMD_LINK_STATE, 0));
    EXPECT_EQ(ZQ_OK, dev_.ZQ_OpenCommPort(index));
    EXPECT_EQ(ZQ_OK, dev_.ZQ_OpenCommPort(index)) << "opening twice keeps the link";
    EXPECT_EQ(ZQ_OK, command(index, CMD_LINK_STATE, 0));
    dev_.FV_DisConnect(index);
}

TEST_F(CallsTest, IndicesRunOutAndFreedOnesComeBack) {
    std::vector<long> indices;
    for (;;) {
        const long index = takeIndex();
        if (index < 1) break;
        indices.push_back(index);
        // Ends the loop if indices keep coming; a table that never fills would otherwise hang the
        // test.
        ASSERT_LE(indices.size(), 100u) << "the table never fills";
    }
    ASSERT_GE(indices.size(), 2u);
    for (size_t i = 0; i < indices.size(); ++i) {
        EXPECT_EQ(static_cast<long>(i) + 1, indices[i]);
    }
    // The table is full, so the freed slot is the one place left and its index has to come back.
    dev_.FV_DisConnect(indices[1]);
    EXPECT_EQ(indices[1], takeIndex());
    // Frees indices[1] as well, since it was taken again just above.
    for (long index : indices) dev_.FV_DisConnect(index);
}

// Settings changed after the index was taken apply from the next index on.
TEST_F(CallsTest, IndexKeepsTheSettingsOfTheMomentItWasTaken) {
    startTermsim();
    const long first = takeIndex();
    // Changed between the two calls of takeIndex, so the first index still leads to termsim,
    // though it is opened later, and the second to port 1, where the open fails.
    WritePrivateProfileStringA("COMM", "Port", "1", settingsFile_.c_str());
    const long second = takeIndex();
    EXPECT_EQ(ZQ_OK, dev_.ZQ_OpenCommPort(first));
    EXPECT_EQ(ZQ_ERR_LINK, dev_.ZQ_OpenCommPort(second));
    dev_.FV_DisConnect(first);
    dev_.FV_DisConnect(second);
}

TEST_F(CallsTest, InvalidSettingsInTheFileFailTheOpen) {
    startTermsim();
    WritePrivateProfileStringA("COMM", "Port", "70000", settingsFile_.c_str());
    const long index = takeIndex();
    ASSERT_GE(index, 1);
    // 70000 is above the highest port, 65535. Taking the index does not report it; the error comes
    // with the open.
    EXPECT_EQ(ZQ_ERR_SETTINGS, dev_.ZQ_OpenCommPort(index));
    dev_.FV_DisConnect(index);
}

// A connection for a link named by the caller: the settings dialog's checks,
// one word, nothing taken from section COMM but the trace.
TEST_F(CallsTest, TakenConnectionChecksTheLinkWord) {
    struct Case {
        const char* word;
        bool taken;
    };
    // The pairs mark the limits: port 1 passes, 0 and 65536 fail; COM256 passes, COM0 and COM257
    // fail. Lower-case com is accepted, while a leading space or a missing part is not.
    const Case cases[] = {
        {"127.0.0.1:7420", true},
        {"terminal-3.site:1", true},
        {"COM1@115200", true},
        {"com256@9600", true},
        {"", false},
        {"127.0.0.1", false},
        {"127.0.0.1:0", false},
        {"127.0.0.1:65536", false},
        {":7420", false},
        {" 127.0.0.1:7420", false},
        {"bad host:7420", false},
        {"127.0.0.1:74x", false},
        {"COM0@115200", false},
        {"COM257@115200", false},
        {"COM3@1234", false},
        {"COM3", false},
        {"COM3@", false},
        {"COMx@9600", false},
    };
    for (const Case& c : cases) {
        const long index = dev_.ZQ_TakeConnection(c.word);
        if (c.taken) {
            EXPECT_GE(index, 1) << c.word;
        } else {
            EXPECT_EQ(ZQ_ERR_SETTINGS, index) << c.word;
        }
        // Gives the index back after each word, so the table cannot fill up and turn a later valid
        // word into a failure.
        if (index > 0) dev_.FV_DisConnect(index);
    }
    EXPECT_EQ(ZQ_ERR_SETTINGS, dev_.ZQ_TakeConnection(nullptr));
}

TEST_F(CallsTest, TakenConnectionGoesToItsLinkWhateverTheSettingsSay) {
    startTermsim();
    WritePrivateProfileStringA("COMM", "Port", "1", settingsFile_.c_str());
    const std::string before = termsim_fixture::readSettingsFile(settingsFile_);
    const std::string link = "127.0.0.1:" + std::to_string(termsim_->port());
    std::vector<long> indices;
    // Takes connections until the table is full. The loop stops on any failure, so the call after
    // it confirms that the reason is a busy table.
    for (long index = dev_.ZQ_TakeConnection(link.c_str()); index > 0;
         index = dev_.ZQ_TakeConnection(link.c_str())) {
        indices.push_back(index);
        ASSERT_LE(indices.size(), 100u) << "the table never fills";
    }
    EXPECT_EQ(ZQ_ERR_BUSY, dev_.ZQ_TakeConnection(link.c_str())) << "the table is full";
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(ZQ_OK, dev_.ZQ_OpenCommPort(indices[0]));
    DeviceInfo info = {};
    EXPECT_EQ(ZQ_OK, readDeviceInfo(indices[0], info));
    EXPECT_EQ(0x0102, info.hwRevision);
    for (long index : indices) dev_.FV_DisConnect(index);
    const long fromFile = takeIndex();
    // Needs the indices freed above. This open follows the file to port 1 and fails, so the named
    // link has not changed the settings used by takeIndex.
    EXPECT_EQ(ZQ_ERR_LINK, dev_.ZQ_OpenCommPort(fromFile)) << "mode 0 still follows the file";
    dev_.FV_DisConnect(fromFile);
    EXPECT_EQ(before, termsim_fixture::readSettingsFile(settingsFile_));
}

TEST(LayoutTest, BlockSizeIsTheFirstWordAndDefaultsTo1024) {
    CZQViaDev dev("ZqTest-Layout.ini");
    long firstWord = 0;
    // Copies the first bytes of the object itself, so a virtual table pointer or another member
    // placed before m_blockSize would make this fail.
    std::memcpy(&firstWord, &dev, sizeof(firstWord));
    EXPECT_EQ(ZQ_DEFAULT_BLOCK_SIZE, firstWord);
    // Changing the member and reading the bytes again shows that they are the same storage, not
    // just an equal default.
    dev.m_blockSize = 512;
    std::memcpy(&firstWord, &dev, sizeof(firstWord));
    EXPECT_EQ(512, firstWord);
}

}  // namespace
}  // namespace zqtest
