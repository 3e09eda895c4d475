// tavctl.exe's write through the device access library under Wine: one
// package to terminals on TCP and on a COM port at once, with the report as
// JSON; a terminal whose link drops in the middle of the write keeps its
// package and does not stop the others.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZQViaDev.h"
#include "commands.h"
#include "library_commit.h"
#include "library_device.h"
#include "serial_pair.h"
#include "temp_dir.h"
#include "terminal_address.h"
#include "termsim_process.h"
#include "unix_shell.h"
#include "wav_fixtures.h"

namespace {

using termsim_fixture::TermsimProcess;

constexpr long kBaud = 115200;

std::string asText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

long entriesIn(const std::string& folder) {
    return static_cast<long>(std::distance(std::filesystem::directory_iterator(folder),
                                           std::filesystem::directory_iterator()));
}

// Commits `package` into the terminal at `link` through the library, as the
// package the terminal held before.
void commitThrough(const std::string& link, std::vector<uint8_t> package) {
    CZQViaDev device("TavctlWriteWine.ini");
    const long index = device.ZQ_TakeConnection(link.c_str());
    tavctl_test::commitThroughLibrary(device, index, std::move(package));
}

// The JSON object of the terminal named `name` in the report, "" when absent.
std::string reportOf(const std::string& json, const std::string& name) {
    const size_t at = json.find("{\"name\":\"" + name + "\"");
    if (at == std::string::npos) return "";
    return json.substr(at, json.find('}', at) + 1 - at);
}

TEST(TavctlWriteWine, WritesOnePackageToTerminalsOnTcpAndACommPort) {
    termsim_fixture::TempDir work("tavctl-write");
    ASSERT_TRUE(work.valid());
    const std::array<size_t, 6> sizes = {1500, 0, 4000, 64, 9000, 700};
    std::vector<wavefix::Bytes> blocks;
    std::array<uint16_t, 6> lengths{};
    std::array<uint8_t, 6> present{};
    std::vector<std::string> prompts;
    for (size_t slot = 0; slot < sizes.size(); ++slot) {
        blocks.push_back(wavefix::samples(sizes[slot], static_cast<uint8_t>(slot + 3)));
        lengths[slot] = static_cast<uint16_t>(sizes[slot]);
        present[slot] = 1;
        prompts.push_back(work.localFile("prompt" + std::to_string(slot) + ".wav"));
        ASSERT_TRUE(wavefix::writeFile(prompts.back(), wavefix::wav(blocks.back())));
    }
    const wavefix::Bytes expected = wavefix::package(wavefix::header(present, lengths), blocks);
    const wavefix::Bytes previous =
        wavefix::package(wavefix::header({1, 0, 0, 0, 0, 1}, {300, 0, 0, 0, 0, 200}),
                         {wavefix::samples(300, 9), {}, {}, {}, {}, wavefix::samples(200, 8)});

    std::string error;
    auto hall = TermsimProcess::start({}, error);
    ASSERT_TRUE(hall) << error;
    auto dropping = TermsimProcess::start({"--drop-after", "5000"}, error);
    ASSERT_TRUE(dropping) << error;
    termsim_fixture::SerialPair line(error);
    ASSERT_TRUE(line.valid()) << error;
    auto canteen =
        TermsimProcess::start({"--serial", line.terminalEnd(), "--baud", "115200"}, error);
    ASSERT_TRUE(canteen) << error;
    const std::string hallLink = "127.0.0.1:" + std::to_string(hall->port());
    const std::string droppingLink = "127.0.0.1:" + std::to_string(dropping->port());
    const std::string canteenLink =
        "COM" + std::to_string(line.comPort()) + "@" + std::to_string(kBaud);
    for (const std::string& link : {hallLink, droppingLink, canteenLink}) {
        commitThrough(link, previous);
    }

    tavctl::CommandOutput output;
    std::vector<std::string> arguments = {"write",      "--json",     "--terminal", hallLink,
                                          "--terminal", droppingLink, "--terminal", canteenLink};
    arguments.insert(arguments.end(), prompts.begin(), prompts.end());
    EXPECT_EQ(1, tavctl::runTavctl(arguments, output)) << output.out << output.err;

    EXPECT_EQ(asText(expected), hall->readStoreFile("package.bin"));
    EXPECT_EQ(asText(expected), canteen->readStoreFile("package.bin"));
    EXPECT_EQ(asText(previous), dropping->readStoreFile("package.bin"));
    const std::string bytes = std::to_string(expected.size());
    EXPECT_EQ(0u, output.out.find("{\"command\":\"write\",\"packageBytes\":" + bytes + ","))
        << output.out;
    const std::string name = "127.0.0.1-" + std::to_string(hall->port());
    EXPECT_EQ(0u, reportOf(output.out, name)
                      .find("{\"name\":\"" + name + "\",\"address\":\"" + hallLink +
                            "\",\"ok\":true,\"outcome\":\"committed\",\"bytes\":" + bytes + ","))
        << output.out;
    tavctl::TerminalAddress canteenAddress;
    ASSERT_TRUE(tavctl::parseTerminalAddress(canteenLink, canteenAddress, error)) << error;
    EXPECT_NE(std::string::npos,
              reportOf(output.out, canteenAddress.name)
                  .find("\"ok\":true,\"outcome\":\"committed\",\"bytes\":" + bytes + ","))
        << output.out;
    EXPECT_NE(std::string::npos,
              reportOf(output.out, "127.0.0.1-" + std::to_string(dropping->port()))
                  .find("\"ok\":false,\"outcome\":\"failed\",\"stage\":\"write\","))
        << output.out;
    EXPECT_NE(std::string::npos, output.out.find("\"committed\":2,\"failed\":1}\n")) << output.out;
}

// The site's key file reaches the terminals through the library: a terminal
// that holds the key is written with it and fails at its opening without
// it; one that holds none is written either way.
TEST(TavctlWriteWine, TheKeyFileReachesTheTerminalsThatHoldAKey) {
    termsim_fixture::TempDir work("tavctl-key");
    ASSERT_TRUE(work.valid());
    const std::vector<std::string> prompts =
        wavefix::writePromptSet(work.localPath(), {500, 500, 500, 500, 500, 500}, 0).paths;
    ASSERT_EQ(prompts.size(), 6u);
    const std::string passphrase = "tin lantern by the gate";
    std::ofstream(work.localFile("site.key"), std::ios::binary) << passphrase << "\n";
    ASSERT_EQ(0, fixture::runShell("chmod 600 " + fixture::shellQuote(work.unixFile("site.key")),
                                   work.unixPath(), 10000));
    std::string error;
    auto keyed = TermsimProcess::start(
        {"--key-file", work.unixFile("site.key"), "--key-iterations", "10000"}, error);
    ASSERT_TRUE(keyed) << error;
    auto keyless = TermsimProcess::start({}, error);
    ASSERT_TRUE(keyless) << error;
    const std::string site = "127.0.0.1:" + std::to_string(keyed->port()) +
                             " keyed\n127.0.0.1:" + std::to_string(keyless->port()) + " keyless\n";
    ASSERT_TRUE(wavefix::writeFile(work.localFile("site.txt"), {site.begin(), site.end()}));
    const auto write = [&](std::vector<std::string> extra, tavctl::CommandOutput& output) {
        std::vector<std::string> arguments = {"write", "--terminals", work.localFile("site.txt")};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.insert(arguments.end(), prompts.begin(), prompts.end());
        return tavctl::runTavctl(arguments, output);
    };

    tavctl::CommandOutput without;
    EXPECT_EQ(1, write({}, without)) << without.out << without.err;
    EXPECT_NE(std::string::npos, without.out.find("keyed    127.0.0.1:"));
    EXPECT_NE(std::string::npos, without.out.find("FAILED at open: the terminal needs a key"))
        << without.out;
    EXPECT_EQ("", keyed->readStoreFile("package.bin"));

    tavctl::CommandOutput with;
    EXPECT_EQ(0, write({"--key-file", work.localFile("site.key")}, with)) << with.out << with.err;
    EXPECT_NE("", keyed->readStoreFile("package.bin"));
    EXPECT_EQ(keyless->readStoreFile("package.bin"), keyed->readStoreFile("package.bin"));
    EXPECT_EQ(std::string::npos, (with.out + with.err + without.out).find(passphrase));
}

// The names of the backup folders hold on Windows: two names only case
// apart are refused before anything is written, the name a COM1 to COM9
// terminal gets by default is a folder, and each backup replaces the one
// before it whole.
TEST(TavctlWriteWine, BackupFoldersKeepTheirNamesApartAndAreReplacedWhole) {
    termsim_fixture::TempDir work("tavctl-backup");
    ASSERT_TRUE(work.valid());
    std::vector<std::string> prompts;
    std::vector<wavefix::Bytes> blocks;
    for (int slot = 0; slot < 6; ++slot) {
        blocks.push_back(wavefix::samples(300 + 100 * slot, static_cast<uint8_t>(slot)));
        prompts.push_back(work.localFile("p" + std::to_string(slot) + ".wav"));
        ASSERT_TRUE(wavefix::writeFile(prompts.back(), wavefix::wav(blocks.back())));
    }
    const wavefix::Bytes first =
        wavefix::package(wavefix::header({1, 0, 1, 0, 0, 0}, {200, 0, 100, 0, 0, 0}),
                         {wavefix::samples(200, 1), {}, wavefix::samples(100, 2), {}, {}, {}});
    std::string error;
    auto gate = TermsimProcess::start({}, error);
    ASSERT_TRUE(gate) << error;
    const std::string gateLink = "127.0.0.1:" + std::to_string(gate->port());
    commitThrough(gateLink, first);
    // The test COM ports sit above COM9, so the terminal on TCP takes the
    // name a terminal on COM3 gets.
    tavctl::TerminalAddress com3;
    ASSERT_TRUE(tavctl::parseTerminalAddress("COM3@9600", com3, error)) << error;
    const std::string root = work.localFile("backup");
    const auto writeSite = [&](const std::string& site, tavctl::CommandOutput& output) {
        const std::string file = work.localFile("site.txt");
        EXPECT_TRUE(wavefix::writeFile(file, {site.begin(), site.end()}));
        std::vector<std::string> arguments = {"write", "--terminals", file, "--backup", root};
        arguments.insert(arguments.end(), prompts.begin(), prompts.end());
        return tavctl::runTavctl(arguments, output);
    };

    tavctl::CommandOutput refused;
    EXPECT_EQ(2, writeSite(gateLink + " Gate\n127.0.0.1:1 gate\n", refused)) << refused.err;
    EXPECT_NE(std::string::npos, refused.err.find("line 2: the name \"gate\" is already taken"))
        << refused.err;
    EXPECT_EQ(asText(first), gate->readStoreFile("package.bin"));

    tavctl::CommandOutput output;
    ASSERT_EQ(0, writeSite(gateLink + " " + com3.name + "\n", output)) << output.out << output.err;
    const std::string folder = root + "\\" + com3.name;
    EXPECT_EQ(asText(first), fileText(folder + "\\package.bin"));
    EXPECT_EQ(4, entriesIn(folder));  // package.bin, two prompts, backup.txt
    // The second backup holds what the first write left, and nothing of the first.
    ASSERT_EQ(0, writeSite(gateLink + " " + com3.name + "\n", output)) << output.out << output.err;
    EXPECT_EQ(gate->readStoreFile("package.bin"), fileText(folder + "\\package.bin"));
    EXPECT_EQ(8, entriesIn(folder));
    // The first backup is kept beside it, as its generation.
    EXPECT_EQ(2, entriesIn(root));
    EXPECT_EQ(asText(first), fileText(folder + "@1\\package.bin"));
}

// More terminals at once than one library object holds connections: each
// job has an object of its own.
TEST(TavctlWriteWine, MoreJobsThanOneLibraryObjectsConnections) {
    termsim_fixture::TempDir work("tavctl-write");
    ASSERT_TRUE(work.valid());
    const wavefix::PromptSet set =
        wavefix::writePromptSet(work.localPath(), {400, 500, 600, 700, 800, 900}, 0);
    ASSERT_EQ(set.paths.size(), 6u);
    const std::vector<std::string>& prompts = set.paths;
    const wavefix::Bytes& expected = set.package;
    constexpr int kTerminals = 10;
    std::vector<std::unique_ptr<TermsimProcess>> terminals;
    std::vector<std::string> arguments = {"write", "--jobs", std::to_string(kTerminals)};
    for (int i = 0; i < kTerminals; ++i) {
        std::string error;
        // Slow answers keep every job's connection open while the others start.
        terminals.push_back(TermsimProcess::start({"--delay-ms", "20"}, error));
        ASSERT_TRUE(terminals.back()) << error;
        arguments.push_back("--terminal");
        arguments.push_back("127.0.0.1:" + std::to_string(terminals.back()->port()));
    }
    arguments.insert(arguments.end(), prompts.begin(), prompts.end());
    tavctl::CommandOutput output;
    EXPECT_EQ(0, tavctl::runTavctl(arguments, output)) << output.out << output.err;
    for (const auto& terminal : terminals) {
        EXPECT_EQ(asText(expected), terminal->readStoreFile("package.bin")) << terminal->port();
    }
    EXPECT_NE(std::string::npos, output.out.find("\n10 of 10 terminals committed\n")) << output.out;
}

// A console program has no window for the library's progress messages; the
// device turns them into the percents of the write sequence's sink.
TEST(TavctlWriteWine, PercentsOfTheLibrarysWriteReachAProgramWithoutAWindow) {
    std::string error;
    auto sim = TermsimProcess::start({}, error);
    ASSERT_TRUE(sim) << error;
    CZQViaDev library("TavctlWriteWine.ini");
    LibraryDevice device(library, nullptr, "127.0.0.1:" + std::to_string(sim->port()));
    const long index = device.takeConnection();
    ASSERT_GT(index, 0);
    ASSERT_EQ(ZQ_OK, device.openPort(index));
    const wavefix::Bytes package =
        wavefix::package(wavefix::header({1, 1, 0, 0, 0, 0}, {30000, 20000, 0, 0, 0, 0}),
                         {wavefix::samples(30000, 1), wavefix::samples(20000, 2), {}, {}, {}, {}});
    std::vector<int> percents;
    const long result =
        device.writePackage(index, package.data(), 50000, 4000,
                            [&percents](int percent) { percents.push_back(percent); });
    device.disconnect(index);
    ASSERT_EQ(ZQ_OK, result);
    std::vector<int> everyPercent;
    for (int percent = 0; percent <= 100; ++percent) everyPercent.push_back(percent);
    EXPECT_EQ(everyPercent, percents);
}

}  // namespace
