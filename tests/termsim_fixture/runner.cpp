/*
 * Runs termsim with its two output streams going to files in the work directory, waits for it and
 * reads the files back.
 */
#include "runner.h"

#include "host_process.h"

namespace termsim {

int runTermsim(const std::vector<std::string>& arguments, const std::string& workDirectory,
               unsigned timeoutMs, std::string& output, std::string& errors) {
    const std::string outPath = workDirectory + "/run.out";
    const std::string errPath = workDirectory + "/run.err";
    std::vector<std::string> words = {fixture::termsimProgram()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::string error;
    auto process = fixture::HostProcess::start(words, outPath, errPath, workDirectory, error);
    // Nothing ran, so `errors` carries the start error and `output` stays as the caller passed it.
    if (!process) {
        errors = error;
        return -1;
    }
    int status = process->awaitExit(timeoutMs);
    // A negative status leads to a kill, which comes before the files are read.
    if (status < 0) status = process->stop(fixture::Signal::Kill, 0);
    output = readWholeFile(outPath);
    errors = readWholeFile(errPath);
    return status;
}

}  // namespace termsim
