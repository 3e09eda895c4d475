// Winsock for the whole process, started once and kept until it ends.
// Starting and cleaning it up per socket is allowed by the API, but the
// start count is the process's, shared by every thread, and a clean-up that
// takes it to zero closes every socket of the process. Under Wine, links
// that tavctl.exe's jobs opened and closed at once, each starting and
// cleaning up for itself, were seen to lose their sockets that way under load.
#pragma once

namespace links {

// WSAStartup's result for version 2.2, from the one start: 0 when Winsock is up.
int winsockStartResult();

}  // namespace links
