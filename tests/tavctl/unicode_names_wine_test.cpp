// tavctl.exe's file names under Wine on an English system (code page 1252,
// which cannot spell them): prompts, a terminals file, an output folder and a
// backup root named in Chinese are taken as UTF-8 and opened, made and listed
// under those names.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ZQViaDev.h"
#include "commands.h"
#include "library_commit.h"
#include "temp_dir.h"
#include "termsim_process.h"
#include "utf8_path.h"
#include "wav_fixtures.h"

namespace {

using files::utf8Path;
using termsim_fixture::TermsimProcess;

// The test writes and reads the files through the wide calls itself, so that
// only tavctl's own calls are on trial.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream file(utf8Path(path), std::ios::binary);
    // A file that did not open leaves the stream in a failed state, so this one result covers a
    // failed open as well as a failed write.
    return static_cast<bool>(file.write(text.data(), static_cast<std::streamsize>(text.size())));
}

bool writeWav(const std::string& path, const wavefix::Bytes& samples) {
    const wavefix::Bytes bytes = wavefix::wav(samples);
    return writeText(path, std::string(bytes.begin(), bytes.end()));
}

// Gives "" for a file that cannot be opened as well as for an empty one, so a test that expects
// text also proves that the file exists under this name.
std::string fileText(const std::string& path) {
    std::ifstream file(utf8Path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

long entriesIn(const std::string& folder) {
    std::error_code failure;
    // With the error code passed in, a folder that cannot be opened gives the end iterator instead
    // of an exception, and the count is 0. A missing output folder then fails the comparison and
    // does not abort the test.
    return static_cast<long>(
        std::distance(std::filesystem::directory_iterator(utf8Path(folder), failure),
                      std::filesystem::directory_iterator()));
}

std::string asText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(TavctlUnicodeNamesWine, ChecksAndConvertsPromptsWithChineseNames) {
    termsim_fixture::TempDir work("tavctl-unicode");
    ASSERT_TRUE(work.valid());
    std::vector<std::string> prompts;
    for (int slot = 0; slot < 6; ++slot) {
        prompts.push_back(work.localFile("通过" + std::to_string(slot) + ".wav"));
        ASSERT_TRUE(writeWav(prompts.back(), wavefix::samples(500 + slot, 1)));
    }

    tavctl::CommandOutput checked;
    EXPECT_EQ(0, tavctl::runTavctl({"check", prompts[0]}, checked)) << checked.out << checked.err;
    EXPECT_NE(std::string::npos, checked.out.find("通过0.wav")) << checked.out;

    const std::string converted = work.localFile("转换.wav");
    tavctl::CommandOutput one;
    EXPECT_EQ(0, tavctl::runTavctl({"convert", prompts[0], converted}, one)) << one.err;
    EXPECT_FALSE(fileText(converted).empty());

    // The recording is known as the output under another spelling of its name.
    tavctl::CommandOutput over;
    // The added ".\" makes the output's text differ from prompts[1] while both name one file, so
    // comparing the two strings would miss it.
    EXPECT_EQ(1, tavctl::runTavctl({"convert", prompts[1], work.localFile(".\\通过1.wav")}, over));
    EXPECT_NE(std::string::npos, over.err.find("never writes over a recording")) << over.err;

    // The test only names this folder and does not make it; tavctl has to create it under the
    // Chinese name.
    const std::string folder = work.localFile("提示音");
    std::vector<std::string> arguments = {"convert", "--slots"};
    arguments.insert(arguments.end(), prompts.begin(), prompts.end());
    arguments.push_back(folder);
    tavctl::CommandOutput slots;
    EXPECT_EQ(0, tavctl::runTavctl(arguments, slots)) << slots.err;
    EXPECT_EQ(6, entriesIn(folder));
}

// A write backs the terminal up into a Chinese root, and restore puts the
// backup back from there.
TEST(TavctlUnicodeNamesWine, WritesWithABackupRootAndRestoresFromIt) {
    termsim_fixture::TempDir work("tavctl-unicode");
    ASSERT_TRUE(work.valid());
    std::vector<std::string> prompts;
    std::vector<wavefix::Bytes> blocks;
    for (int slot = 0; slot < 6; ++slot) {
        // Sample counts run 300, 400 and so on to 800 for slot 5, and must match the lengths given
        // to the header in `expected` below.
        blocks.push_back(wavefix::samples(300 + 100 * slot, static_cast<uint8_t>(slot)));
        prompts.push_back(work.localFile("提示" + std::to_string(slot) + ".wav"));
        ASSERT_TRUE(writeWav(prompts.back(), blocks.back()));
    }
    const wavefix::Bytes expected = wavefix::package(
        wavefix::header({1, 1, 1, 1, 1, 1}, {300, 400, 500, 600, 700, 800}), blocks);
    // Only the first slot is filled, so this package cannot be mistaken for `expected` when the
    // store and the backup are compared.
    const wavefix::Bytes previous =
        wavefix::package(wavefix::header({1, 0, 0, 0, 0, 0}, {200, 0, 0, 0, 0, 0}),
                         {wavefix::samples(200, 9), {}, {}, {}, {}, {}});
    std::string error;
    auto gate = TermsimProcess::start({}, error);
    ASSERT_TRUE(gate) << error;
    const std::string link = "127.0.0.1:" + std::to_string(gate->port());
    {
        // The device lives only in this block and is destroyed before tavctl connects to the same
        // gate.
        CZQViaDev device("TavctlUnicodeWine.ini");
        tavctl_test::commitThroughLibrary(device, device.ZQ_TakeConnection(link.c_str()), previous);
    }
    const std::string list = work.localFile("终端.txt");
    // The line is an address and a name; "gate" is also the terminal's folder under the backup
    // root, which the path to package.bin below relies on.
    ASSERT_TRUE(writeText(list, link + " gate\n"));
    const std::string root = work.localFile("备份");

    std::vector<std::string> arguments = {"write", "--terminals", list, "--backup", root};
    arguments.insert(arguments.end(), prompts.begin(), prompts.end());
    tavctl::CommandOutput written;
    ASSERT_EQ(0, tavctl::runTavctl(arguments, written)) << written.out << written.err;
    EXPECT_EQ(asText(expected), gate->readStoreFile("package.bin"));
    EXPECT_EQ(asText(previous), fileText(root + "\\gate\\package.bin"));

    tavctl::CommandOutput restored;
    EXPECT_EQ(0, tavctl::runTavctl({"restore", "--terminals", list, "--from", root}, restored))
        << restored.out << restored.err;
    // The store held `expected` before the restore, so finding `previous` here shows that the
    // bytes came from the backup.
    EXPECT_EQ(asText(previous), gate->readStoreFile("package.bin"));
}

}  // namespace
