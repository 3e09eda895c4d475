// How "tavctl status" sums a site up. Given the package wanted: how many
// terminals hold it, how many differ, hold none or failed. Without one, the
// site at a glance: the distinct packages found, named A, B, ... from the
// one most terminals hold, and how many terminals hold each ("45 terminals
// hold A, 4 hold B, 1 holds no package").
#pragma once

#include <vector>

#include "terminal_report.h"

namespace tavctl {

// Whether a status report finds the terminal holding the package wanted.
bool isUpToDate(const TerminalReport& report);

// Names each distinct package the reports found, and says it in each one's
// outcome ("holds A: 6 prompts, 139138 bytes, CRC-32 1a2b3c4d").
void nameSitePackages(std::vector<TerminalReport>& reports);

// The closing line and its JSON figures; `wanted`: a package was given.
RunCount statusCount(const std::vector<TerminalReport>& reports, bool wanted);

}  // namespace tavctl
