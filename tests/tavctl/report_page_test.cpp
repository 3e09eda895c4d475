// The run's record as a page (--report NAME.html): how it writes outside
// text and draws a prompt; then real runs' pages opened in Debian's
// chromium, which must show each terminal's row with its outcome in words,
// the count, names and paths from the user's files as text, print on A4 and
// load nothing from elsewhere.
//
// With TAVCTL_PAGE_SCREENSHOT naming a file, the browser test copies its
// screenshot there, for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "headless_chromium.h"
#include "html_text.h"
#include "prompt_outline.h"
#include "report_file.h"
#include "report_html.h"
#include "site_fixture.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"
#include "wave_package.h"

namespace {

using termsim::LinkKind;
using wavefix::Bytes;

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ReportPageText, WritesMarkupAndControlBytesAsText) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"gate-1", "gate-1"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"&\"'", "&amp;&quot;&#39;"},
        // Already a reference: shown as typed, not read as one.
        {"&amp;", "&amp;amp;"},
        {"a\rb\x1b[0m\x7f", "a\\x0Db\\x1B[0m\\x7F"},
        {"tab\tline\n", "tab\tline\n"},
        {"Kantine S\xc3\xbc"
         "d",
         "Kantine S\xc3\xbc"
         "d"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tavctl::htmlText(c.text), c.written) << c.text;
}

TEST(PromptOutline, KeepsEachColumnsLowestAndHighestSample) {
    const Bytes samples = {128, 200, 10, 128, 128, 128, 255, 0};
    const tavctl::PromptOutline outline = tavctl::outlineOf(samples.data(), samples.size(), 4);
    EXPECT_TRUE(outline.present);
    EXPECT_DOUBLE_EQ(outline.seconds, 8.0 / 8000);
    const std::vector<std::pair<int, int>> expected = {{128, 200}, {10, 128}, {128, 128}, {0, 255}};
    ASSERT_EQ(outline.columns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(outline.columns[i].low, expected[i].first) << i;
        EXPECT_EQ(outline.columns[i].high, expected[i].second) << i;
    }
    // Fewer samples than columns: a column each.
    const tavctl::PromptOutline shortOne = tavctl::outlineOf(samples.data(), 3, 4);
    ASSERT_EQ(shortOne.columns.size(), 3u);
    EXPECT_EQ(shortOne.columns[2].low, 10);
    EXPECT_EQ(shortOne.columns[2].high, 10);
    EXPECT_TRUE(tavctl::outlineOf(samples.data(), 0).columns.empty());
}

// Samples that do not divide into the columns: a lone peak anywhere, also
// at either end, lands in exactly one column, so none is lost or counted twice.
TEST(PromptOutline, PutsEverySampleInExactlyOneColumn) {
    for (size_t count : {tavctl::kOutlineColumns + 1, 3 * tavctl::kOutlineColumns + 7,
                         size_t{proto::wavepkg::kMaxBlock}}) {
        for (size_t peak : {size_t{0}, size_t{1}, count / 2, count - 2, count - 1}) {
            Bytes samples(count, 128);
            samples[peak] = 255;
            const tavctl::PromptOutline outline = tavctl::outlineOf(samples.data(), count);
            ASSERT_EQ(outline.columns.size(), tavctl::kOutlineColumns);
            size_t peaks = 0;
            for (const tavctl::OutlineColumn& column : outline.columns) {
                const bool holdsPeak = column.high == 255;
                peaks += holdsPeak ? 1 : 0;
                EXPECT_TRUE(holdsPeak || column.low == 128) << count << " " << peak;
            }
            EXPECT_EQ(peaks, 1u) << count << " " << peak;
            EXPECT_TRUE(peak != 0 || outline.columns.front().high == 255) << count;
            EXPECT_TRUE(peak != count - 1 || outline.columns.back().high == 255) << count;
        }
    }
}

TEST(PromptOutline, TakesEachSlotOfAPackage) {
    const Bytes package = termsim::makePackage({300, 0, 0, 0, 0, 100}, 7);
    const std::vector<tavctl::PromptOutline> outlines = tavctl::packageOutlines(package);
    ASSERT_EQ(outlines.size(), 6u);
    EXPECT_TRUE(outlines[0].present);
    EXPECT_DOUBLE_EQ(outlines[0].seconds, 300.0 / 8000);
    EXPECT_EQ(outlines[0].columns.size(), tavctl::kOutlineColumns);
    EXPECT_FALSE(outlines[1].present);
    EXPECT_TRUE(outlines[1].columns.empty());
    const tavctl::PromptOutline last =
        tavctl::outlineOf(package.data() + proto::wavepkg::kHeaderSize + 300, 100);
    ASSERT_EQ(outlines[5].columns.size(), 100u);
    for (size_t i = 0; i < 100; ++i) EXPECT_EQ(outlines[5].columns[i].high, last.columns[i].high);
    // A package cut short has no slots to draw.
    EXPECT_TRUE(tavctl::packageOutlines(Bytes(package.begin(), package.end() - 1)).empty());
    EXPECT_TRUE(tavctl::packageOutlines({}).empty());
}

// Each outcome's row: a style that colours it and the text report's words,
// so that the page says it also to a reader who cannot tell the colours.
TEST(ReportPageRows, MarkEachOutcomeByColourAndByWord) {
    const auto done = [](const char* outcome, const char* play) {
        tavctl::TerminalReport report;
        report.done = true;
        report.outcome = outcome;
        report.play = play;
        return report;
    };
    const auto failed = [](const char* stage, const char* uncertain) {
        tavctl::TerminalReport report;
        report.fail(stage, "why");
        report.uncertain = uncertain;
        return report;
    };
    struct Case {
        tavctl::TerminalReport report;
        const char* style;
        const char* word;
        const char* summary;  // the count's style when it is the only terminal
    };
    const Case cases[] = {
        {done("committed", ""), "ok", "committed", "ok"},
        {done("committed, played", "played"), "ok", "committed, played", "ok"},
        {done("ready", ""), "ok", "ready", "ok"},
        {done("committed, play failed", "refused"), "uncertain", "committed, play failed", "ok"},
        {failed("verify", tavctl::TerminalReport::kNotVerified), "uncertain",
         "committed, not verified", "uncertain"},
        {failed("write-end", tavctl::TerminalReport::kMayHaveCommitted), "uncertain",
         "may have committed", "uncertain"},
        {failed("connect", ""), "failed", "FAILED at connect", "failed"},
        {failed(tavctl::TerminalReport::kNotStarted, ""), "idle", "not started", "failed"},
    };
    for (const Case& c : cases) {
        tavctl::TerminalReport report = c.report;
        report.name = "gate-1";
        report.address = "10.0.0.21:7420";
        const std::string page = tavctl::runReportHtml({}, {report});
        EXPECT_NE(page.find(std::string("<tr class=\"") + c.style +
                            "\"><td>gate-1</td><td>10.0.0.21:7420</td><td><span "
                            "class=\"outcome\">" +
                            c.word + "</span></td>"),
                  std::string::npos)
            << c.word << ":\n"
            << page;
        EXPECT_NE(page.find(std::string("<p class=\"summary ") + c.summary + "\">"),
                  std::string::npos)
            << c.word;
    }
}

// Sample bytes that look like speech: bursts of a voiced tone whose
// loudness swells and fades, with pauses between words.
Bytes spoken(size_t words, size_t word, double pitch) {
    constexpr double kRate = 8000, kPi = 3.14159265358979;
    constexpr size_t pause = 1200;
    Bytes samples;
    for (size_t w = 0; w < words; ++w) {
        for (size_t i = 0; i < word; ++i) {
            const double t = i / kRate, swell = std::sin(kPi * i / word);
            const double tone =
                0.7 * std::sin(2 * kPi * pitch * t) + 0.3 * std::sin(2 * kPi * 2.7 * pitch * t + w);
            samples.push_back(static_cast<uint8_t>(128 + 110 * swell * swell * tone));
        }
        samples.insert(samples.end(), pause, 128);
    }
    return samples;
}

class TavctlReportPage : public tavctltest::SiteTest {
protected:
    void SetUp() override { makeSite("tavctl-page-", {500, 600, 700, 800, 900, 1000}, 0); }

    // Six prompts that sound like words, slot 3's file named with markup.
    void writeSpokenPrompts() {
        prompts_.clear();
        for (size_t slot = 0; slot < 6; ++slot) {
            const std::string name =
                slot == 2 ? "hall <b>&\"'.wav" : "prompt-" + std::to_string(slot + 1) + ".wav";
            prompts_.push_back(work_ + "/" + name);
            // Slot 6: 4 words of 6800 samples and 1200 of pause, 4.00 s.
            const Bytes samples = spoken(2 + slot % 3, 2800 + 800 * slot, 180 + 40 * slot);
            ASSERT_TRUE(wavefix::writeFile(prompts_.back(), wavefix::wav(samples)));
        }
    }

    std::string text(const std::string& path) const { return termsim::readWholeFile(path); }
};

// restore's page holds each terminal's package in place of the prompts.
TEST_F(TavctlReportPage, RestoreSavesItsRecordAsAPage) {
    termsim::TerminalUnderTest& terminal = startTerminal("gate-1", LinkKind::Tcp, {});
    const std::string folder = work_ + "/saved";
    const Bytes package = termsim::makePackage({300, 0, 0, 0, 0, 100}, 7);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(wavefix::writeFile(folder + "/package.bin", package));
    const std::string page = work_ + "/restore.HTML";

    EXPECT_EQ(runTavctl({"restore", "--terminal", terminal.address(), "--report", page, folder}), 0)
        << output_.out << output_.err;
    const std::string html = text(page);
    EXPECT_EQ(html.find("<!DOCTYPE html>\n"), 0u) << html;
    EXPECT_NE(html.find("<h1>tavctl restore</h1>"), std::string::npos) << html;
    EXPECT_NE(html.find("<span class=\"outcome\">committed</span>"), std::string::npos) << html;
    EXPECT_NE(html.find("<div>package " + folder + "/package.bin, " +
                        std::to_string(package.size()) + " bytes, SHA-256 "),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("<h2>Prompts</h2>"), std::string::npos) << html;
    EXPECT_EQ(html.find("</html>\n"), html.size() - 8);
}

// Debian's chromium on the pages: skipped when it is not installed, unless
// under CI, where scripts/setup.sh installs it and its absence fails.
class TavctlReportPageInBrowser : public TavctlReportPage {
protected:
    void SetUp() override {
        if (!tavctltest::chromiumInstalled()) {
            if (std::getenv("CI") != nullptr) {
                FAIL() << "chromium is not installed, and CI is set: scripts/setup.sh installs it";
            }
            GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it): the "
                            "report page is not opened in a browser here";
        }
        TavctlReportPage::SetUp();
        browser_ = std::make_unique<tavctltest::HeadlessChromium>(work_ + "/chromium");
    }

    std::string dom(const std::string& page) {
        std::string dom, error;
        EXPECT_TRUE(browser_->dumpDom(page, dom, error)) << error;
        return dom;
    }

    std::unique_ptr<tavctltest::HeadlessChromium> browser_;
};

// A site where one terminal commits, one refuses the write, one's read-back
// fails and one's play after the commit fails.
TEST_F(TavctlReportPageInBrowser, ShowsARealWriteWholeAndPrintsOnA4) {
    writeSpokenPrompts();
    struct Row {
        const char* name;
        std::vector<std::string> fault;  // termsim's options
        const char* style;
        const char* outcome;
    };
    const Row site[] = {
        {"gate-1", {}, "ok", "committed, played, verified"},
        {"gate-2", {"--refuse", "write:25"}, "failed", "FAILED at write"},
        {"gate-3", {"--refuse", "read:25@2"}, "uncertain", "committed, not verified"},
        {"lobby", {"--refuse", "command:29"}, "uncertain", "committed, play failed, verified"},
    };
    const Bytes previous = termsim::makePackage({300, 0, 200, 0, 0, 100}, 9);
    std::string lines;
    for (const Row& row : site) {
        lines += startTerminal(row.name, LinkKind::Tcp, row.fault, &previous).address() + " " +
                 row.name + "\n";
    }
    const std::string siteFile = writeSiteFile("site <i>&\"'.txt", lines);
    const std::string page = work_ + "/run.html";
    EXPECT_EQ(runWrite({"--terminals", siteFile, "--backup", work_ + "/backup", "--verify",
                        "--play", "--report", page}),
              1)
        << output_.out << output_.err;

    // Whole, and nothing from elsewhere: no script, no address to load.
    const std::string html = text(page);
    EXPECT_EQ(html.find("</html>\n"), html.size() - 8);
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "http:", "https:",
                                "file:", "<link", "<img", "<iframe", "<object"}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }

    const std::string shown = dom(page);
    for (size_t i = 0; i < std::size(site); ++i) {
        const std::string row = std::string("<tr class=\"") + site[i].style + "\"><td>" +
                                site[i].name + "</td><td>" + terminals_[i]->address() +
                                "</td><td><span class=\"outcome\">" + site[i].outcome +
                                "</span></td>";
        ASSERT_EQ(countOf(shown, row), 1u) << row << "\nin:\n" << shown;
        const size_t start = shown.find(row);
        const std::string cells = shown.substr(start, shown.find("</tr>", start) - start);
        EXPECT_NE(cells.find(work_ + "/backup/" + site[i].name), std::string::npos) << cells;
    }
    EXPECT_NE(shown.find("<div>refused by the terminal"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<p class=\"summary failed\">2 of 4 terminals committed; 1 committed, "
                         "not verified</p>"),
              std::string::npos)
        << shown;
    // The user's names as text: the DOM holds them as text nodes, never as elements.
    EXPECT_NE(shown.find("<dd>" + work_ + "/site &lt;i&gt;&amp;\"'.txt</dd>"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find(">" + work_ + "/hall &lt;b&gt;&amp;\"'.wav<br>"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("<b>"), std::string::npos);
    EXPECT_EQ(shown.find("<i>"), std::string::npos);
    EXPECT_NE(shown.find(std::string("<dd>") + TAVROLIN_PROJECT_VERSION + "</dd>"),
              std::string::npos);
    EXPECT_TRUE(std::regex_search(
        shown, std::regex(R"(<time datetime="\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ">)")));
    // A waveform for each prompt, and each one's playing time.
    EXPECT_EQ(countOf(shown, "<svg class=\"wave\""), 6u) << shown;
    EXPECT_EQ(countOf(shown, "<path d=\"M"), 6u) << shown;
    EXPECT_NE(shown.find("<td class=\"num\">4.00 s</td>"), std::string::npos) << shown;

    // What a person sees, at the size asked for.
    const std::string png = work_ + "/run.png";
    std::string error;
    ASSERT_TRUE(browser_->screenshot(page, png, 1000, 1400, error)) << error;
    const std::string image = text(png);
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const auto bigEndian = [&image](size_t at) {
        return (static_cast<uint8_t>(image[at]) << 24) |
               (static_cast<uint8_t>(image[at + 1]) << 16) |
               (static_cast<uint8_t>(image[at + 2]) << 8) | static_cast<uint8_t>(image[at + 3]);
    };
    EXPECT_EQ(bigEndian(16), 1000u);
    EXPECT_EQ(bigEndian(20), 1400u);
    if (const char* keep = std::getenv("TAVCTL_PAGE_SCREENSHOT")) {
        std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
    }

    // On paper: A4 pages (595 x 842 points; Letter would be 612 x 792).
    const std::string pdf = work_ + "/run.pdf";
    ASSERT_TRUE(browser_->printToPdf(page, pdf, error)) << error;
    std::smatch box;
    const std::string printed = text(pdf);
    ASSERT_TRUE(
        std::regex_search(printed, box, std::regex(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])")))
        << printed.size() << " bytes";
    EXPECT_NEAR(std::stod(box[1]), 595.3, 1.0);
    EXPECT_NEAR(std::stod(box[2]), 841.9, 1.0);
}

// A name, an address, a reason and paths that hold markup, as a record from
// elsewhere (another command's terminals) could: the browser shows them as
// text, and no element of theirs exists.
TEST_F(TavctlReportPageInBrowser, ShowsNamesFromTheUsersFilesAsText) {
    tavctl::RunRecord record;
    record.command = "write";
    record.started = "2026-05-04T10:00:00Z";
    record.siteFile = "<script>alert('site')</script>.txt";
    record.prompts.push_back({"<iframe src=\"file:///etc/passwd\">.wav", 10, "ab"});
    record.outlines.push_back(tavctl::outlineOf(Bytes(10, 128).data(), 10));
    tavctl::TerminalReport hostile;
    hostile.name = "<script>alert(1)</script> &\"'";
    hostile.address = "<img src=x onerror=alert(2)>";
    hostile.fail("write", "</td></tr></table><script>alert(3)</script>");
    tavctl::TerminalReport plain;
    plain.name = "gate-1";
    plain.done = true;
    plain.outcome = "committed";
    const std::string page = work_ + "/hostile.html";
    const std::string html = tavctl::runReportHtml(record, {hostile, plain});
    ASSERT_TRUE(wavefix::writeFile(page, Bytes(html.begin(), html.end())));

    const std::string shown = dom(page);
    for (const char* element : {"<script", "<img", "<iframe"}) {
        EXPECT_EQ(shown.find(element), std::string::npos) << element << " in:\n" << shown;
    }
    EXPECT_NE(shown.find("<tr class=\"failed\"><td>&lt;script&gt;alert(1)&lt;/script&gt; "
                         "&amp;\"'</td><td>&lt;img src=x onerror=alert(2)&gt;</td>"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("<div>&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;script&gt;alert(3)&lt;/"
                         "script&gt;</div>"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("<dd>&lt;script&gt;alert('site')&lt;/script&gt;.txt</dd>"),
              std::string::npos)
        << shown;
    // The table stayed whole: both rows in it, the prompts' table after it.
    EXPECT_EQ(countOf(shown, "<tr class="), 2u) << shown;
    EXPECT_EQ(countOf(shown, "</table>"), 2u) << shown;
}

}  // namespace
