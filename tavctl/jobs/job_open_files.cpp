#include "job_open_files.h"

namespace tavctl {
namespace {

constexpr uint64_t kOpenFilesOfTheRun = 32;
constexpr uint64_t kOpenFilesPerJob = 3;

}  // namespace

uint64_t openFilesForJobs(long jobs) {
    return kOpenFilesOfTheRun + kOpenFilesPerJob * static_cast<uint64_t>(jobs);
}

std::string jobsRefusal(long jobs, const OpenFileLimit& limit) {
    const uint64_t needed = openFilesForJobs(jobs);
    if (needed <= limit.hard) return "";
    const uint64_t most =
        limit.hard > kOpenFilesOfTheRun ? (limit.hard - kOpenFilesOfTheRun) / kOpenFilesPerJob : 0;
    std::string line = std::to_string(jobs) + " jobs hold up to " + std::to_string(needed) +
                       " open files and this process may open " + std::to_string(limit.hard) +
                       " (ulimit -Hn); ";
    return line +
           (most > 0 ? "give --jobs " + std::to_string(most) + " or fewer" : "raise that limit");
}

bool makeRoomForJobs(long jobs, std::string& error) {
    OpenFileLimit limit;
    if (!openFileLimit(limit)) return true;
    error = jobsRefusal(jobs, limit);
    if (!error.empty()) return false;
    if (limit.soft >= openFilesForJobs(jobs) || raiseOpenFileLimit(openFilesForJobs(jobs))) {
        return true;
    }
    error = std::to_string(jobs) + " jobs hold up to " + std::to_string(openFilesForJobs(jobs)) +
            " open files and the system refused to raise this process's limit of " +
            std::to_string(limit.soft) + " (ulimit -n)";
    return false;
}

}  // namespace tavctl
