// A datagram socket that wakes termsim's event loop on Windows, where a stop
// request arrives on a thread of its own and the loop waits on sockets only
// (wake_socket_win.cpp; POSIX builds wake the loop with a signal descriptor).
#pragma once

#include <string>

#include "net_io.h"

namespace links {

// A socket bound to the loopback address; kNoHandle and `error` when it
// cannot be made.
Handle openWakeSocket(std::string& error);

// Makes `wake` readable by sending it a byte; safe from any thread.
void wakeUp(Handle wake);

}  // namespace links
