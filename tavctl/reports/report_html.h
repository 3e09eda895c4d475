// A run's record as one page for the customer: the site, when the run
// began, tavctl's version, the prompts with a picture of each waveform, a
// row per terminal with its outcome in colour and in words, and the count.
// The page holds everything it shows (its style inline, its pictures as
// SVG) and runs no script, so it opens from a mail or a USB stick as it
// was saved, and prints on A4. Every text from the user's files (names,
// paths, reasons) is written as text (html_text.h).
#pragma once

#include <string>
#include <vector>

#include "report_file.h"
#include "terminal_report.h"

namespace tavctl {

std::string runReportHtml(const RunRecord& record, const std::vector<TerminalReport>& reports);

}  // namespace tavctl
