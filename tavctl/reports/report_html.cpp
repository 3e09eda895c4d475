#include "report_html.h"

#include <cstdio>

#include "html_text.h"
#include "prompt_advice.h"
#include "report_page_style.h"
#include "version.h"

namespace tavctl {
namespace {

// The waveform's drawing box, in the SVG's own units.
constexpr double kWaveWidth = 160;
constexpr double kWaveHeight = 32;

std::string number(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string element(const char* tag, const std::string& inner, const std::string& classes = "") {
    const std::string open =
        classes.empty() ? tag : std::string(tag) + " class=\"" + classes + "\"";
    return "<" + open + ">" + inner + "</" + tag + ">";
}

// An outcome as its row shows it: the style that colours it and the word
// that says it, the text report's own words, so colour is never alone.
struct OutcomeMark {
    const char* style;  // "ok", "uncertain", "failed", "idle"
    std::string word;
};

OutcomeMark markOf(const TerminalReport& report) {
    if (!report.uncertain.empty()) return {"uncertain", report.uncertain};
    if (report.failedStage == TerminalReport::kNotStarted) return {"idle", failedAs(report)};
    if (!report.done) return {"failed", failedAs(report)};
    if (report.playFailed()) return {"uncertain", report.outcome};
    return {"ok", report.outcome};
}

// The summary's colour: every terminal done, some uncertain, or some failed.
const char* summaryStyle(const std::vector<TerminalReport>& reports) {
    const char* style = "ok";
    for (const TerminalReport& report : reports) {
        if (report.done) continue;
        if (report.uncertain.empty()) return "failed";
        style = "uncertain";
    }
    return style;
}

// A digest that may break in its middle only, so that on a narrow column
// it stands as two even halves rather than wherever the line ends.
std::string digestText(const std::string& sha256) {
    const size_t half = sha256.size() / 2;
    return htmlText(sha256.substr(0, half)) + "<wbr>" + htmlText(sha256.substr(half));
}

std::string fileFigures(const FileRecord& file) {
    return std::to_string(file.bytes) + " bytes, SHA-256 " +
           element("span", digestText(file.sha256), "digest");
}

// The lines of a terminal's last cell: why it failed, what the play said,
// where its backup and package are, and whether it was of this run.
std::string detailsOf(const TerminalReport& report, const FileRecord* package) {
    std::vector<std::string> lines;
    if (!report.done) lines.push_back(htmlText(report.reason));
    if (report.playFailed()) lines.push_back("play: " + htmlText(report.play));
    // As in the text report: a done terminal's detail (where its backup or
    // package went) names its backup already; one not done names the folder.
    if (report.done && !report.detail.empty()) lines.push_back(htmlText(report.detail));
    if (!report.done && !report.backupFolder.empty()) {
        lines.push_back("backup " + htmlText(report.backupFolder));
    }
    if (package) {
        lines.push_back("package " + htmlText(package->path) + ", " + fileFigures(*package));
    }
    if (!report.earlierReport.empty()) {
        lines.push_back("not retried; as in " + htmlText(report.earlierReport));
    }
    std::string cell;
    for (const std::string& line : lines) cell += element("div", line);
    return cell;
}

std::string terminalRow(const TerminalReport& report, const FileRecord* package) {
    const OutcomeMark mark = markOf(report);
    return element("tr",
                   element("td", htmlText(report.name)) + element("td", htmlText(report.address)) +
                       element("td", element("span", htmlText(mark.word), "outcome")) +
                       element("td", std::to_string(report.bytes), "num") +
                       element("td", number(report.seconds, "%.2f s"), "num") +
                       element("td", detailsOf(report, package), "details"),
                   mark.style) +
           "\n";
}

std::string terminalsSection(const RunRecord& record, const std::vector<TerminalReport>& reports) {
    std::string rows;
    for (size_t i = 0; i < reports.size(); ++i) {
        rows += terminalRow(reports[i], i < record.packages.size() ? &record.packages[i] : nullptr);
    }
    const std::string head =
        "<tr><th>Terminal</th><th>Address</th><th>Outcome</th><th class=\"num\">Bytes</th>"
        "<th class=\"num\">Time</th><th>Details</th></tr>";
    return element("h2", "Terminals") + "\n<table class=\"terminals\">" + element("thead", head) +
           "\n" + element("tbody", "\n" + rows) + "</table>\n";
}

// The y of a sample value: 255 at the top, 0 at the bottom.
std::string waveY(uint8_t sample) { return number(kWaveHeight * (255 - sample) / 255.0, "%.1f"); }

// The outline as a filled band: along the highs left to right, back along
// the lows, over a line at silence.
std::string waveformSvg(const PromptOutline& outline, size_t slot) {
    if (outline.columns.empty()) return element("span", "empty", "empty");
    const double step = kWaveWidth / static_cast<double>(outline.columns.size());
    std::string path;
    for (size_t i = 0; i < outline.columns.size(); ++i) {
        path += (i == 0 ? "M" : "L") + number((i + 0.5) * step, "%.1f") + "," +
                waveY(outline.columns[i].high);
    }
    for (size_t i = outline.columns.size(); i-- > 0;) {
        path += "L" + number((i + 0.5) * step, "%.1f") + "," + waveY(outline.columns[i].low);
    }
    const std::string width = number(kWaveWidth, "%.0f"), silence = waveY(128);
    return "<svg class=\"wave\" viewBox=\"0 0 " + width + " " + number(kWaveHeight, "%.0f") +
           "\" preserveAspectRatio=\"none\" role=\"img\" aria-label=\"waveform of prompt " +
           std::to_string(slot + 1) + "\"><line x1=\"0\" y1=\"" + silence + "\" x2=\"" + width +
           "\" y2=\"" + silence + "\" vector-effect=\"non-scaling-stroke\"/><path d=\"" + path +
           "Z\"/></svg>";
}

std::string promptRow(const FileRecord& prompt, const PromptOutline* outline, size_t slot) {
    const bool heard = outline && outline->present;
    const std::string file = htmlText(prompt.path) + "<br>" +
                             element("span", "SHA-256 " + digestText(prompt.sha256), "digest");
    const std::string cells = element("td", std::to_string(slot + 1), "num") +
                              element("td", file, "file") +
                              element("td", heard ? secondsText(outline->seconds) : "", "num") +
                              element("td", std::to_string(prompt.bytes), "num") +
                              element("td", outline ? waveformSvg(*outline, slot) : "");
    return element("tr", cells) + "\n";
}

std::string promptsSection(const RunRecord& record) {
    if (record.prompts.empty()) return "";
    std::string rows;
    for (size_t slot = 0; slot < record.prompts.size(); ++slot) {
        rows += promptRow(record.prompts[slot],
                          slot < record.outlines.size() ? &record.outlines[slot] : nullptr, slot);
    }
    const std::string head =
        "<tr><th class=\"num\">Slot</th><th>File</th><th class=\"num\">Plays</th>"
        "<th class=\"num\">File bytes</th><th>Waveform</th></tr>";
    return element("h2", "Prompts") + "\n<table class=\"prompts\">" + element("thead", head) +
           "\n" + element("tbody", "\n" + rows) + "</table>\n" +
           element("p", "Package: " + fileFigures(record.package)) + "\n";
}

std::string fact(const char* term, const std::string& text) {
    return element("dt", term) + element("dd", text) + "\n";
}

std::string runFacts(const RunRecord& record) {
    std::string facts = fact("Site", record.siteFile.empty() ? "terminals given with --terminal"
                                                             : htmlText(record.siteFile)) +
                        fact("Started (UTC)", "<time datetime=\"" + htmlText(record.started) +
                                                  "\">" + htmlText(record.started) + "</time>") +
                        fact("tavctl", htmlText(tavctlVersion()));
    if (!record.onlyFailed.empty()) facts += fact("Retry of", htmlText(record.onlyFailed));
    return "<dl class=\"run\">\n" + facts + "</dl>\n";
}

std::string title(const RunRecord& record) {
    return "tavctl " + htmlText(record.command) + (record.dryRun ? " --dry-run" : "");
}

}  // namespace

std::string runReportHtml(const RunRecord& record, const std::vector<TerminalReport>& reports) {
    // The policy refuses anything from elsewhere and any script, should a
    // text ever get past the escaping.
    const std::string head =
        "<meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
        element("title", title(record) + " report, " + htmlText(record.started)) + "\n" +
        element("style", kReportPageStyle) + "\n";
    const std::string summary = element(
        "p",
        htmlText(runCountLine(record, reports)) + (record.dryRun ? "; nothing was written" : ""),
        std::string("summary ") + summaryStyle(reports));
    const std::string body = element("h1", title(record)) + "\n" + runFacts(record) + summary +
                             "\n" + terminalsSection(record, reports) + promptsSection(record);
    return "<!DOCTYPE html>\n<html lang=\"en\">\n" + element("head", "\n" + head) + "\n" +
           element("body", "\n" + body) + "\n</html>\n";
}

}  // namespace tavctl
