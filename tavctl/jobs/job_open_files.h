// Whether the jobs' links and files fit in the files a process may hold
// open: checked before any terminal is touched, so that too many jobs are
// refused at the start instead of failing terminal after terminal at
// "connect" once the process has no descriptor left.
#pragma once

#include <cstdint>
#include <string>

#include "open_file_limit.h"

namespace tavctl {

// What `jobs` jobs hold open at the most: each its link and, while it saves
// a backup or a read, the file and its folder; besides them, what the run
// itself holds (standard streams, the report, the key file, the resolver).
uint64_t openFilesForJobs(long jobs);

// Empty when `jobs` fit under `limit`'s hard limit (the soft one is raised
// to what they need); else the line that refuses them.
std::string jobsRefusal(long jobs, const OpenFileLimit& limit);

// The check against this process's own limit, raising the soft limit when
// the jobs need it; false, with the refusal in `error`, when they do not fit.
bool makeRoomForJobs(long jobs, std::string& error);

}  // namespace tavctl
