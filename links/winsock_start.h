// Winsock for the whole process, started once and kept until it ends.
// Starting and cleaning it up per socket is allowed by the API, but a
// process's start count is shared by every thread, and Wine keeps it without
// a lock: two links opened and closed at once (tavctl.exe's jobs) could take
// it to zero between them, and the last cleanup closes every socket of the
// process, the other job's connection among them.
#pragma once

namespace links {

// WSAStartup's result for version 2.2, from the one start: 0 when Winsock is up.
int winsockStartResult();

}  // namespace links
