// tavctl.exe's status through the device access library under Wine: each
// terminal is asked which package it holds (DATA_PACKAGE_IDENTITY), one
// from before that question has its package read whole, and none is
// changed.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ZQViaDev.h"
#include "commands.h"
#include "library_commit.h"
#include "temp_dir.h"
#include "termsim_process.h"
#include "wav_fixtures.h"
#include "wave_package.h"

namespace {

using termsim_fixture::TermsimProcess;

// The same text is the address given to tavctl, the connection given to the library and the key by
// which lineOf finds a terminal's line.
std::string linkOf(const TermsimProcess& terminal) {
    return "127.0.0.1:" + std::to_string(terminal.port());
}

// Puts a package on a terminal before the test proper. The device object lives only inside this
// function, so it is gone before status opens its own connection.
void commitThrough(const std::string& link, std::vector<uint8_t> package) {
    CZQViaDev device("TavctlStatusWine.ini");
    const long index = device.ZQ_TakeConnection(link.c_str());
    tavctl_test::commitThroughLibrary(device, index, std::move(package));
}

std::string lineOf(const std::string& out, const std::string& link) {
    // The terminals have no names here, so a line is found by its link. The spaces after it
    // matter: without them a link with port 5000 would also match one with port 50001.
    const size_t at = out.find("  " + link + "  ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST(TavctlStatusWine, AsksEachTerminalThroughTheLibraryAndChangesNone) {
    termsim_fixture::TempDir work("tavctl-status");
    ASSERT_TRUE(work.valid());
    // The six sizes add up to 3900 bytes, the 3.9 kB expected for the old terminal below.
    const wavefix::PromptSet set =
        wavefix::writePromptSet(work.localPath(), {400, 500, 600, 700, 800, 900}, 0);
    // The run below needs all six prompts, so the test stops here if they could not be written.
    ASSERT_EQ(set.paths.size(), 6u);
    const std::vector<std::string>& prompts = set.paths;
    const wavefix::Bytes& wanted = set.package;
    wavefix::Bytes other = wanted;
    // The first three slots take 400 + 500 + 600 = 1500 bytes, so this is the eighth byte of the
    // fourth slot. No length changes.
    other[proto::wavepkg::kHeaderSize + 400 + 500 + 600 + 7] ^= 0x11;  // in Reverify
    std::string error;
    auto same = TermsimProcess::start({}, error);
    ASSERT_TRUE(same) << error;
    auto old = TermsimProcess::start({"--old-terminal"}, error);
    ASSERT_TRUE(old) << error;
    auto empty = TermsimProcess::start({}, error);
    ASSERT_TRUE(empty) << error;
    commitThrough(linkOf(*same), wanted);
    commitThrough(linkOf(*old), other);
    // Taken after the package was committed, so the requests of that commit are not counted as
    // those of status.
    const size_t sameLogged = same->requestLines().size();

    tavctl::CommandOutput output;
    std::vector<std::string> arguments = {"status",     "--terminal", linkOf(*same), "--terminal",
                                          linkOf(*old), "--terminal", linkOf(*empty)};
    arguments.insert(arguments.end(), prompts.begin(), prompts.end());
    // The exit code is 1 because one terminal differs and one is empty, although all three were
    // reached.
    EXPECT_EQ(1, tavctl::runTavctl(arguments, output)) << output.out << output.err;

    EXPECT_NE(std::string::npos, lineOf(output.out, linkOf(*same)).find("  up to date  "))
        << output.out;
    const std::string oldLine = lineOf(output.out, linkOf(*old));
    // Only one slot of 700 bytes differs, yet the whole 3900 bytes are planned for the old
    // terminal, while the name of the slot is still given.
    EXPECT_NE(std::string::npos, oldLine.find("  differs: Reverify; a write sends 3.9 kB, about "))
        << output.out;
    EXPECT_NE(std::string::npos, oldLine.find("read whole: the terminal does not answer the "
                                              "identity read"))
        << output.out;
    EXPECT_NE(std::string::npos,
              lineOf(output.out, linkOf(*empty)).find("  holds no package; a write sends "))
        << output.out;
    // None failed, so the summary ends without a count of failures.
    EXPECT_NE(std::string::npos,
              output.out.find("\n1 of 3 terminals up to date; 1 differs; 1 holds no package\n"))
        << output.out;
    // The terminal that answers was asked once for its identity, and read no piece.
    std::string asked;
    for (size_t i = sameLogged; i < same->requestLines().size(); ++i) {
        asked += same->requestLines()[i] + "\n";
    }
    // The kind is 25 in both checks, so they tell apart two ways of asking about the same thing:
    // by its identity or by reading it.
    EXPECT_NE(std::string::npos, asked.find("\"op\":\"identity\",\"kind\":25")) << asked;
    EXPECT_EQ(std::string::npos, asked.find("\"op\":\"read\",\"kind\":25")) << asked;
    EXPECT_EQ(std::string(wanted.begin(), wanted.end()), same->readStoreFile("package.bin"));
    // The old terminal keeps its differing package, so reading it whole left it as it was.
    EXPECT_EQ(std::string(other.begin(), other.end()), old->readStoreFile("package.bin"));
    EXPECT_EQ("", empty->readStoreFile("package.bin"));
}

}  // namespace
