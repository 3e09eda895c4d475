/*
 * Reads a table of commands, runs them in turn round after round and prints their median times
 * with the ratios between them. Each Entry carries its table line and gathers one wall and one CPU
 * reading a round. Printing waits until the last round is over, because a line may draw on the
 * readings of its reference and of both their starts.
 */
#include "timing_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "timed_run.h"

namespace benchconvert {
namespace {

struct Entry {
    std::string name;
    std::string reference;
    std::string start;
    std::string aim;
    std::vector<std::string> argv;
    std::vector<double> wall;
    std::vector<double> cpu;
};

// An empty field between two tabs is kept, so that the later ones hold their places, but one after
// a last tab is not.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) out.push_back(field);
    return out;
}

bool readTable(const std::string& path, std::vector<Entry>& entries) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> parts = fields(line);
        if (parts.size() < 5) {
            std::fprintf(stderr, "bench_convert: a timing line needs five fields: %s\n",
                         line.c_str());
            return false;
        }
        entries.push_back({parts[0],
                           parts[1],
                           parts[2],
                           parts[3],
                           std::vector<std::string>(parts.begin() + 4, parts.end()),
                           {},
                           {}});
    }
    // A file that cannot be opened yields no lines, so it fails here like an empty one.
    return !entries.empty();
}

// Sorts a copy, so the entry keeps its readings in the order of the rounds. It needs at least one
// value; 1, 2, 4 and 9 give 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Finds entries by name through pointers into the caller's vector, which must outlive this object
// and not grow meanwhile. Of two entries with the same name, the later is found.
class Figures {
public:
    explicit Figures(const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) byName_[entry.name] = &entry;
    }
    const Entry* find(const std::string& name) const {
        const auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : found->second;
    }
    // CPU less the start's, when the entry names one.
    double ownCpu(const Entry& entry) const {
        const Entry* start = find(entry.start);
        return median(entry.cpu) - (start ? median(start->cpu) : 0.0);
    }

private:
    std::map<std::string, const Entry*> byName_;
};

void printLine(const Entry& entry, const Figures& figures) {
    std::printf("%-34s %7.3f %7.3f", entry.name.c_str(), median(entry.wall), median(entry.cpu));
    if (figures.find(entry.start)) {
        std::printf(" %10.3f |", figures.ownCpu(entry));
    } else {
        std::printf(" %10s |", "");
    }
    const Entry* reference = figures.find(entry.reference);
    if (!reference) {
        std::printf("\n");
        return;
    }
    // Both sides need a start found in the table, or a net figure would be set against a gross
    // one. CPU of 0.50 and 0.30 with starts of 0.10 gives 0.40 / 0.20 = 2.00, where the plain
    // ratio is 1.67.
    const bool net = figures.find(entry.start) && figures.find(reference->start);
    const double ratio = net ? figures.ownCpu(entry) / figures.ownCpu(*reference)
                             : median(entry.cpu) / median(reference->cpu);
    std::printf(" %-30s %6.2f %-10s", entry.reference.c_str(), ratio, net ? "less start" : "CPU");
    if (entry.aim != "-") {
        const bool met = ratio <= std::strtod(entry.aim.c_str(), nullptr);
        std::printf(" at most %s: %s", entry.aim.c_str(), met ? "met" : "MISSED");
    }
    std::printf("\n");
}

}  // namespace

int timeTable(int rounds, const std::string& tablePath) {
    std::vector<Entry> entries;
    if (rounds < 1 || !readTable(tablePath, entries)) return 1;
    const std::string errors = tablePath + ".err";
    for (int round = 0; round < rounds; ++round) {
        for (Entry& entry : entries) {
            const bench::RunFigures run =
                bench::timedRun(entry.argv, "/dev/null", errors, bench::ErrorStream::File);
            // One failed command ends the whole run before any figure is printed.
            if (run.status != 0) {
                std::fprintf(stderr, "bench_convert: %s ended with status %d (see %s)\n",
                             entry.name.c_str(), run.status, errors.c_str());
                return 1;
            }
            entry.wall.push_back(run.wallSeconds);
            entry.cpu.push_back(run.cpuSeconds);
        }
    }
    std::printf("%-34s %7s %7s %10s | %-30s %6s\n", "", "wall s", "CPU s", "less start", "against",
                "ratio");
    const Figures figures(entries);
    for (const Entry& entry : entries) printLine(entry, figures);
    return 0;
}

}  // namespace benchconvert
