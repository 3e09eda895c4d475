// tavctl.exe's read through the device access library under Wine, against
// the native termsim over TCP and a COM port on a pty pair.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZQViaDev.h"
#include "comm_settings.h"
#include "commands.h"
#include "library_commit.h"
#include "serial_pair.h"
#include "temp_dir.h"
#include "termsim_process.h"
#include "wave_package.h"

namespace {

using termsim_fixture::TermsimProcess;

// The serial test also passes this rate to termsim as the text "115200"; the two must be changed
// together.
constexpr long kBaud = 115200;

// A file that cannot be opened gives an empty vector, because the stream is at its end from the
// start. expectRead() relies on this to check that an absent slot has no prompt.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

// Gives the same bytes on every call, so a test can commit one copy and compare the read with
// another. Slots 1, 3 and 6 hold 900, 1500 and 2000 bytes, 4400 in all behind the header.
std::vector<uint8_t> package() {
    const uint16_t lengths[proto::wavepkg::kSlotCount] = {900, 0, 1500, 0, 0, 2000};
    proto::wavepkg::Header header;
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        header.present[k] = lengths[k] > 0;
        header.length[k] = lengths[k];
    }
    std::vector<uint8_t> out(proto::wavepkg::kHeaderSize + proto::wavepkg::dataTotal(header));
    proto::wavepkg::encodeHeader(header, out.data());
    // Neighbouring bytes differ by 7 modulo 256 (offset 36 holds 252, offset 37 holds 3), so a
    // read shifted by a few bytes does not compare equal.
    for (size_t i = proto::wavepkg::kHeaderSize; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(i * 7);
    return out;
}

// Commits `bytes` through the library with the link in `settingsFile`.
void commit(const std::string& settingsFile, std::vector<uint8_t> bytes) {
    // The device is local to this function, so it is destroyed before the tavctl run that follows.
    CZQViaDev device(settingsFile.c_str());
    // The index returned here names the link in the later calls; commitThroughLibrary() fails the
    // test unless it is above 0.
    const long index = device.ZQ_ShowComPropertyDlgWindow(0, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr);
    tavctl_test::commitThroughLibrary(device, index, std::move(bytes));
}

// Reads `terminal` into a new folder and compares it with `expected`. The prompt sizes are those
// of package(), so another package would need other figures here.
void expectRead(const std::string& terminal, const std::vector<uint8_t>& expected) {
    termsim_fixture::TempDir out("tavctl");
    ASSERT_TRUE(out.valid());
    tavctl::CommandOutput output;
    const std::string folder = out.localFile("backup");
    ASSERT_EQ(0, tavctl::runTavctl({"read", "--terminal", terminal, folder}, output))
        << output.out << output.err;
    EXPECT_EQ(expected, fileBytes(folder + "\\package.bin"));
    // The sizes are exact because 900 and 2000 are even, so no pad byte follows the samples.
    EXPECT_EQ(44u + 900, fileBytes(folder + "\\1-pass-error.wav").size());
    EXPECT_TRUE(fileBytes(folder + "\\2-fp-error.wav").empty());
    EXPECT_EQ(44u + 2000, fileBytes(folder + "\\6-bell.wav").size());
    // The report repeats the terminal just as it was typed on the command line.
    EXPECT_NE(std::string::npos, output.out.find("  " + terminal + "  read  ")) << output.out;
}

TEST(TavctlReadWine, ReadsThroughTheLibraryOverTcp) {
    std::string error;
    auto sim = TermsimProcess::start({}, error);
    ASSERT_TRUE(sim) << error;
    const std::string settings = "TavctlReadWine.ini";
    termsim_fixture::writeTcpSettings(settings, sim->port());
    commit(settings, package());
    // The settings file serves only the commit; tavctl gets the same port through its own
    // argument.
    expectRead("127.0.0.1:" + std::to_string(sim->port()), package());
}

TEST(TavctlReadWine, ReadsThroughTheLibraryOverACommPort) {
    std::string error;
    // Declared before the simulator, so the pair outlives the process that has its terminal end
    // open.
    termsim_fixture::SerialPair line(error);
    ASSERT_TRUE(line.valid()) << error;
    auto sim = TermsimProcess::start({"--serial", line.terminalEnd(), "--baud", "115200"}, error);
    ASSERT_TRUE(sim) << error;
    const std::string settings = "TavctlReadWineSerial.ini";
    termsim_fixture::writeSerialSettings(settings, line.comPort(), kBaud);
    commit(settings, package());
    // The terminal is written as port and rate, for example COM5@115200 for port number 5.
    expectRead("COM" + std::to_string(line.comPort()) + "@" + std::to_string(kBaud), package());
}

// The library resolves names as the host's link does and says so when it cannot.
TEST(TavctlReadWine, AHostWithoutAnAddressCannotBeResolved) {
    // Made even though the read must fail, so that the folder argument is valid and the host name
    // is the only fault.
    termsim_fixture::TempDir out("tavctl");
    ASSERT_TRUE(out.valid());
    tavctl::CommandOutput output;
    const std::string folder = out.localFile("never");
    EXPECT_EQ(1, tavctl::runTavctl({"read", "--terminal", "nowhere.invalid:7420", folder}, output));
    EXPECT_NE(std::string::npos,
              output.out.find("FAILED at connect: cannot resolve nowhere.invalid  ("))
        << output.out;
}

// The library's package read keeps the session's pace: pieces that each come
// inside the time-out, at 3.75 s far slower than the floor, are stopped
// within a few of the 24.
TEST(TavctlReadWine, AReadAnsweredJustInTimeStopsOnceItFallsBehind) {
    std::string error;
    auto first = TermsimProcess::start({}, error);
    ASSERT_TRUE(first) << error;
    const std::string settings = "TavctlReadWineBound.ini";
    termsim_fixture::writeTcpSettings(settings, first->port());
    // 18 + 24000 = 24018 bytes, or 24 pieces of 1024. encodeHeader() below overwrites the fill in
    // the header's part.
    std::vector<uint8_t> bytes(proto::wavepkg::kHeaderSize + 24000, 0x80);
    proto::wavepkg::Header header;
    header.present[0] = header.present[1] = true;
    header.length[0] = header.length[1] = 12000;
    proto::wavepkg::encodeHeader(header, bytes.data());
    commit(settings, bytes);
    // Ends the first process before the second opens its store. The object stays in scope because
    // the store's path is still taken from it below.
    first->stop();
    termsim_fixture::TempDir slowDir("tavctl-slow");
    ASSERT_TRUE(slowDir.valid());
    // The delay comes in only now, after the commit, so it slows nothing but the read. The second
    // process has its own directory but serves the first one's store.
    auto sim = TermsimProcess::startIn(
        slowDir.unixPath(),
        {"--listen", "127.0.0.1:0", "--store", first->storeUnixPath(), "--delay-ms", "3750"},
        error);
    ASSERT_TRUE(sim) << error;

    termsim_fixture::TempDir out("tavctl");
    ASSERT_TRUE(out.valid());
    tavctl::CommandOutput output;
    const std::string folder = out.localFile("crawl");
    const DWORD started = GetTickCount();
    EXPECT_EQ(1,
              tavctl::runTavctl({"read", "--terminal", "127.0.0.1:" + std::to_string(sim->port()),
                                 "--timeout", "4000", folder},
                                output));
    // The unsigned subtraction stays right even if the tick count wraps to 0 during the read. The
    // limit is 22.5 s, against the 90 s that 24 pieces would take.
    EXPECT_LT(GetTickCount() - started, 6u * 3750);
    EXPECT_NE(std::string::npos,
              output.out.find("FAILED at read: the read fell behind the pace a read must keep ("))
        << output.out;
    // GetFileAttributesA gives this value for a path that does not exist, so the folder itself
    // must not have been created.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str())) << "nothing is saved";
}

}  // namespace
