#include "job_threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "interrupt_guard.h"

namespace tavctl {
namespace {

using Clock = std::chrono::steady_clock;

// How often the waiting thread looks for a Ctrl-C press: a signal handler
// can only count it.
constexpr auto kPressPoll = std::chrono::milliseconds(50);

// What the board says at the first and the second press.
std::string acknowledgement(int press) {
    if (press == 1) {
        return "Ctrl-C: no further write starts; the writes under way go on to their end. "
               "Ctrl-C again to stop waiting (tavctl then ends within " +
               std::to_string(kSecondCtrlCWaitMs / 1000) + " s).";
    }
    return "Ctrl-C again: no longer waiting; the jobs under way make only their closing calls.";
}

enum class JobState { NotStarted, Running, Done };

// Everything the jobs' threads touch, packages included. Shared, so that a
// job the second Ctrl-C leaves behind in a call finds it all still there.
struct Run {
    Run(const std::vector<TerminalJob>& given, JobFunction function, std::vector<std::string> names,
        const std::vector<uint64_t>& packageSizes)
        : jobs(given),
          function(function),
          board(std::move(names), packageSizes, stderr, ProgressBoard::isConsole(stderr)),
          reports(given.size()),
          states(given.size(), JobState::NotStarted),
          started(given.size()),
          standings(given.size()) {
        keepPackages();
        for (size_t i = 0; i < jobs.size(); ++i) {
            standings[i].store("write");
            jobs[i].job.standing = &standings[i];
        }
    }

    std::vector<TerminalJob> jobs;
    std::vector<std::vector<uint8_t>> packages;  // one copy of each distinct package
    const JobFunction function;
    ProgressBoard board;

    std::mutex mutex;  // guards what follows
    std::condition_variable changed;
    std::vector<TerminalReport> reports;
    std::vector<JobState> states;
    std::vector<Clock::time_point> started;  // when each job began
    // Where each job stands (JobStanding); a job that never says cuts at its write.
    std::vector<JobStanding> standings;
    size_t next = 0;
    size_t workersLeft = 0;

private:
    // Points every job at the run's own copy of its package; jobs that share
    // a package (every one of a write) share the copy.
    void keepPackages() {
        std::vector<const std::vector<uint8_t>*> originals;
        for (const TerminalJob& job : jobs) {
            if (std::find(originals.begin(), originals.end(), job.job.package) == originals.end()) {
                originals.push_back(job.job.package);
            }
        }
        packages.reserve(originals.size());
        for (const std::vector<uint8_t>* original : originals) packages.push_back(*original);
        for (TerminalJob& job : jobs) {
            const size_t at = static_cast<size_t>(
                std::find(originals.begin(), originals.end(), job.job.package) - originals.begin());
            job.job.package = &packages[at];
        }
    }
};

void work(const std::shared_ptr<Run>& run) {
    InterruptGuard::keepFromThisThread();
    std::unique_lock<std::mutex> lock(run->mutex);
    while (!InterruptGuard::interrupted() && run->next < run->jobs.size()) {
        const size_t index = run->next++;
        run->states[index] = JobState::Running;
        run->started[index] = Clock::now();
        lock.unlock();
        const TerminalJob& job = run->jobs[index];
        TerminalReport report = run->function(job.terminal, job.job, run->board, index);
        run->board.ended(index, report);
        lock.lock();
        run->reports[index] = std::move(report);
        run->states[index] = JobState::Done;
    }
    --run->workersLeft;
    run->changed.notify_all();
}

// Starts up to `count` workers. A system out of threads (or of memory for
// their stacks) runs the jobs on those it gave, fewer at a time, rather
// than ending tavctl; with none, every job is reported not started.
void startWorkers(const std::shared_ptr<Run>& run, size_t count, std::vector<std::thread>& pool) {
    for (size_t i = 0; i < count; ++i) {
        try {
            pool.emplace_back(work, run);
        } catch (const std::system_error&) {
            return;
        }
        ++run->workersLeft;  // the caller holds the lock the worker takes first
    }
}

// Waits for the workers, acknowledging each Ctrl-C press; after the second,
// waits kSecondCtrlCWaitMs at most. True when every worker has ended.
bool awaitWorkers(Run& run, std::unique_lock<std::mutex>& lock) {
    int acknowledged = 0;
    Clock::time_point giveUpAt = Clock::time_point::max();
    while (run.workersLeft > 0) {
        run.changed.wait_for(lock, kPressPoll);
        const int presses = std::min(InterruptGuard::presses(), 2);
        while (acknowledged < presses) run.board.note(acknowledgement(++acknowledged));
        run.board.tick();
        if (presses >= 2 && giveUpAt == Clock::time_point::max()) {
            giveUpAt = Clock::now() + std::chrono::milliseconds(kSecondCtrlCWaitMs);
        }
        if (Clock::now() >= giveUpAt) return run.workersLeft == 0;
    }
    return true;
}

}  // namespace

std::vector<TerminalReport> runJobs(const std::vector<TerminalJob>& jobs, size_t parallel,
                                    JobFunction function) {
    std::vector<std::string> names;
    std::vector<uint64_t> packageSizes;
    for (const TerminalJob& job : jobs) {
        names.push_back(job.terminal.name);
        packageSizes.push_back(job.job.movesPackage ? job.job.package->size() : 0);
    }
    const InterruptGuard guard;
    const auto run = std::make_shared<Run>(jobs, function, std::move(names), packageSizes);
    std::vector<std::thread> pool;
    std::unique_lock<std::mutex> lock(run->mutex);
    startWorkers(run, std::min(parallel, jobs.size()), pool);
    const bool allEnded = awaitWorkers(*run, lock);
    std::vector<TerminalReport> reports = run->reports;
    for (size_t i = 0; i < reports.size(); ++i) {
        if (run->states[i] == JobState::Done) continue;
        reports[i] = TerminalReport::of(jobs[i].terminal);
        if (run->states[i] == JobState::NotStarted) {
            reports[i].fail(TerminalReport::kNotStarted,
                            pool.empty() ? "the system gave tavctl no thread to write it with; "
                                           "the terminal keeps its package"
                                         : "interrupted (Ctrl-C); the terminal keeps its package");
        } else {
            reportCutJob(run->standings[i].load(), reports[i]);
            // What it had done when it was left: the board's count of its bytes.
            reports[i].bytes = run->board.bytesMoved(i);
            reports[i].seconds =
                std::chrono::duration<double>(Clock::now() - run->started[i]).count();
        }
        run->board.ended(i, reports[i]);
    }
    run->board.close();
    lock.unlock();
    for (std::thread& thread : pool) allEnded ? thread.join() : thread.detach();
    return reports;
}

}  // namespace tavctl
