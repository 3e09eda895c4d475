// What the host's tests and the benchmark add to the termsim process
// fixture: a work directory that the caller owns, and termsim run to its end
// (option errors, --help).
#pragma once

#include <string>
#include <vector>

#include "termsim_process.h"
#include "whole_file.h"

namespace termsim {

using fixture::makeTempDirectory;
using fixture::readWholeFile;
using fixture::TermsimProcess;

// Runs termsim to completion within `timeoutMs`; returns its exit status, or
// -1 when it had to be killed.
int runTermsim(const std::vector<std::string>& arguments, const std::string& workDirectory,
               unsigned timeoutMs, std::string& output, std::string& errors);

}  // namespace termsim
