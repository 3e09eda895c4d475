/*
 * Sums up the reports of a status run, either against a wanted package or as a list of the
 * distinct packages found. Small tests classify each report, and countIf turns a test into a
 * figure. nameSitePackages and statusCount each build the package list afresh with sitePackages,
 * from the held identities alone, so the same reports in the same order give the same letters in
 * both.
 */
#include "status_count.h"

#include <algorithm>

namespace tavctl {

// Each link is checked before the next is followed: a failed job, or one without facts or a plan,
// is not up to date.
bool isUpToDate(const TerminalReport& report) {
    return report.done && report.facts && report.facts->plan && report.facts->plan->unchanged;
}

namespace {

struct SitePackage {
    proto::PackageIdentity identity;
    size_t terminals = 0;
    // Empty until the list is sorted, as the name depends on the package's final place.
    std::string name;
};

// "A" to "Z", then "P27", "P28", ...: a site rarely holds more than a few.
std::string packageName(size_t index) {
    // Index 0 gives "A", 25 gives "Z" and 26 gives "P27": the number is the place counted from 1.
    if (index < 26) return std::string(1, static_cast<char>('A' + index));
    return "P" + std::to_string(index + 1);
}

// Callers rely on this test before they dereference facts and held without a check of their own.
bool holdsPrompts(const TerminalReport& report) {
    return report.done && report.facts && report.facts->held &&
           !proto::holdsNoPrompt(*report.facts->held);
}

// The distinct packages, the one most terminals hold first, ties in the
// order they were found.
std::vector<SitePackage> sitePackages(const std::vector<TerminalReport>& reports) {
    std::vector<SitePackage> packages;
    for (const TerminalReport& report : reports) {
        if (!holdsPrompts(report)) continue;
        auto found = std::find_if(packages.begin(), packages.end(), [&](const SitePackage& p) {
            return p.identity == *report.facts->held;
        });
        if (found == packages.end()) {
            packages.push_back(SitePackage{*report.facts->held, 0, ""});
            // push_back may move the elements, so the iterator is taken anew. The count starts at
            // 0 because the increment below covers the first terminal too.
            found = packages.end() - 1;
        }
        ++found->terminals;
    }
    std::stable_sort(
        packages.begin(), packages.end(),
        [](const SitePackage& a, const SitePackage& b) { return a.terminals > b.terminals; });
    for (size_t i = 0; i < packages.size(); ++i) packages[i].name = packageName(i);
    return packages;
}

size_t countIf(const std::vector<TerminalReport>& reports, bool (*test)(const TerminalReport&)) {
    return static_cast<size_t>(std::count_if(reports.begin(), reports.end(), test));
}

// Not the plain opposite of holdsPrompts, which is also false for a failed job or one with no held
// identity.
bool holdsNone(const TerminalReport& report) {
    return report.done && report.facts && report.facts->held &&
           proto::holdsNoPrompt(*report.facts->held);
}

// A terminal that holds prompts but has no plan counts here too, as isUpToDate is false without
// one.
bool differs(const TerminalReport& report) { return holdsPrompts(report) && !isUpToDate(report); }

bool failed(const TerminalReport& report) { return !report.done; }

// "1 terminal holds", "45 terminals hold"; `first` leaves out "terminals" after it.
std::string terminalsHold(size_t count, bool first) {
    const std::string noun = first ? (count == 1 ? " terminal" : " terminals") : "";
    return std::to_string(count) + noun + (count == 1 ? " holds " : " hold ");
}

// Parts with a count of 0 are left out, except the first: "7 of 10 terminals up to date; 1
// differs; 1 holds no package; 1 failed".
std::string wantedLine(const std::vector<TerminalReport>& reports) {
    const size_t differing = countIf(reports, differs);
    const size_t none = countIf(reports, holdsNone);
    const size_t failures = countIf(reports, failed);
    std::string line = std::to_string(countIf(reports, isUpToDate)) + " of " +
                       std::to_string(reports.size()) + " terminals up to date";
    if (differing > 0)
        line += "; " + std::to_string(differing) + (differing == 1 ? " differs" : " differ");
    if (none > 0) line += "; " + terminalsHold(none, false) + "no package";
    if (failures > 0) line += "; " + std::to_string(failures) + " failed";
    return line;
}

std::string siteLine(const std::vector<TerminalReport>& reports,
                     const std::vector<SitePackage>& packages) {
    std::string line;
    for (const SitePackage& package : packages) {
        // The line is empty only for the first entry, which therefore gets the noun and no comma:
        // "45 terminals hold A (...), 4 hold B (...)".
        line += (line.empty() ? "" : ", ") + terminalsHold(package.terminals, line.empty()) +
                package.name + " (" + heldText(package.identity) + ")";
    }
    const size_t none = countIf(reports, holdsNone);
    if (none > 0)
        line += (line.empty() ? "" : ", ") + terminalsHold(none, line.empty()) + "no package";
    const size_t failures = countIf(reports, failed);
    // Reached means not failed: with 50 reports and 2 failures the line ends in "48 of 50
    // terminals reached".
    line += (line.empty() ? "" : "; ") + std::to_string(reports.size() - failures) + " of " +
            std::to_string(reports.size()) + " terminals reached";
    return line;
}

}  // namespace

void nameSitePackages(std::vector<TerminalReport>& reports) {
    const std::vector<SitePackage> packages = sitePackages(reports);
    for (TerminalReport& report : reports) {
        if (!holdsPrompts(report)) continue;
        for (const SitePackage& package : packages) {
            // The packages are distinct, so at most one matches and the label is set once.
            if (package.identity != *report.facts->held) continue;
            report.facts->label = package.name;
            report.outcome = "holds " + package.name + ": " + heldText(package.identity);
        }
    }
}

RunCount statusCount(const std::vector<TerminalReport>& reports, bool wanted) {
    RunCount count;
    // Figures are written to JSON in the order they are added here.
    const auto figure = [&count](const char* name, size_t value) {
        count.figures.emplace_back(name, static_cast<uint64_t>(value));
    };
    if (wanted) {
        count.line = wantedLine(reports);
        figure("upToDate", countIf(reports, isUpToDate));
        figure("differ", countIf(reports, differs));
        figure("holdNoPackage", countIf(reports, holdsNone));
    } else {
        const std::vector<SitePackage> packages = sitePackages(reports);
        count.line = siteLine(reports, packages);
        figure("packages", packages.size());
        figure("holdNoPackage", countIf(reports, holdsNone));
    }
    figure("failed", countIf(reports, failed));
    return count;
}

}  // namespace tavctl
