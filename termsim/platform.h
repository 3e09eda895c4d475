// What the POSIX and Windows builds of termsim do differently outside the
// event loop's sockets: which options exist, how a stop is requested, and
// running the play command (platform_posix.cpp, platform_win.cpp).
#pragma once

#include <string>
#include <vector>

#include "net_io.h"

namespace termsim {

// Empty when this build takes `option`, else why not.
std::string unavailableOption(const std::string& option);

// Printed after the option list: what this build leaves out, if anything.
const char* buildNote();

// True when the serial port can be set to `baud`.
bool isSerialSpeed(long baud);

// Called first thing in main: from here on a stop request (SIGTERM or SIGINT;
// Ctrl+C or closing the console) is kept for the event loop instead of
// ending the process, and a closed peer is a failed write.
void holdStopRequests();

// A handle that turns readable once a stop has been requested (also one
// requested before this call).
links::Handle openStopWatch(std::string& error);

// The event loop has finished: a stop that waits for it may let the process end.
void confirmStopped();

// Runs words[0] with the other words as its arguments and waits for it; true
// when it ran and exited with status 0.
bool runCommand(const std::vector<std::string>& words);

}  // namespace termsim
