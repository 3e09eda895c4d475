/*
 * Starts the simulated terminals one after another and keeps them in a vector whose index fixes
 * each one's name, directory and place in the terminals file. The other methods walk that vector
 * from the front, so a run over the first few terminals and the check after it concern the same
 * ones. CPU use is read from the system's process table, not from the terminals themselves.
 */
#include "terminal_farm.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace bench {
namespace {

// utime + stime of a running process, from /proc/PID/stat; 0 when unknown.
double processCpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The command name, field 2, is in parentheses and may hold spaces.
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    // Skips the parenthesis and the space after it, so the first word read is field 3, which is
    // where the count below starts.
    std::istringstream fields(line.substr(nameEnd + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) user = std::stoull(field);
        if (number == 15) system = std::stoull(field);
    }
    // Both fields count clock ticks: at 100 ticks a second, 150 user and 50 system make 2.0 s.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

std::unique_ptr<TerminalFarm> TerminalFarm::start(size_t count, long lineRate,
                                                  const std::string& root, std::string& error) {
    std::unique_ptr<TerminalFarm> farm(new TerminalFarm());
    for (size_t i = 0; i < count; ++i) {
        const std::string work = root + "/" + nameOf(i);
        // An existing directory also fails here, so each farm needs a root without leftovers from
        // an earlier one.
        if (mkdir(work.c_str(), 0755) != 0) {
            error = "cannot create " + work;
            return nullptr;
        }
        auto terminal = termsim::TerminalUnderTest::start(
            termsim::LinkKind::Tcp, work, {"--line-rate", std::to_string(lineRate)}, error);
        if (!terminal) {
            error = nameOf(i) + ": " + error;
            // Returning drops the farm, and with it the terminal objects made so far; the caller
            // never gets a partial farm.
            return nullptr;
        }
        farm->terminals_.push_back(std::move(terminal));
    }
    return farm;
}

std::string TerminalFarm::nameOf(size_t index) {
    char name[32];
    // Counts from 1 and pads to two digits: index 0 is t01, index 99 is t100.
    std::snprintf(name, sizeof name, "t%02zu", index + 1);
    return name;
}

bool TerminalFarm::writeTerminalsFile(const std::string& path, size_t count) const {
    std::ofstream file(path, std::ios::trunc);
    file << "# " << count << " simulated terminals on loopback\n";
    // A count above the farm's size stops at the last terminal.
    for (size_t i = 0; i < count && i < terminals_.size(); ++i) {
        file << terminals_[i]->address() << "  " << nameOf(i) << "\n";
    }
    file.close();
    return static_cast<bool>(file);
}

std::vector<std::string> TerminalFarm::notHolding(const std::vector<uint8_t>& expected,
                                                  size_t count) const {
    const std::string wanted(expected.begin(), expected.end());
    std::vector<std::string> names;
    for (size_t i = 0; i < count && i < terminals_.size(); ++i) {
        if (termsim::readWholeFile(terminals_[i]->storePath("package.bin")) != wanted) {
            names.push_back(nameOf(i));
        }
    }
    return names;
}

double TerminalFarm::cpuSeconds() const {
    double total = 0;
    // The figure is cumulative, so the use of one run is the difference between two readings. A
    // terminal that has gone adds 0, which can make a later total smaller.
    for (const auto& terminal : terminals_) total += processCpuSeconds(terminal->process().pid());
    return total;
}

}  // namespace bench
