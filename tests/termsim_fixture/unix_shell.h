// Running host (Unix) commands from a Windows test under Wine. Wine starts a
// Unix program handed to CreateProcessA, but its process handle cannot be
// waited on, so completion is signalled through a file the script writes last.
#pragma once

#include <string>

#include "whole_file.h"

namespace fixture {

// "Z:\tmp\x" for "/tmp/x": Wine's drive Z is the host's root.
std::string windowsPath(const std::string& unixPath);

// Quotes `text` for /bin/sh (single quotes).
std::string shellQuote(const std::string& text);

// Starts `/bin/sh -c script` and returns at once; false when it could not be
// started. The script must contain no double quote (it travels inside one on
// the Windows command line) and should redirect its own output.
bool startShell(const std::string& script);

// Runs `script` to its end, waiting at most `timeoutMs`. Returns its exit
// status, or -1 when it could not be started or did not finish in time.
// `scratchDir` (a Unix path) receives the completion marker.
int runShell(const std::string& script, const std::string& scratchDir, unsigned timeoutMs);

// Starts `script` with no standard streams and does not wait for it: for
// clean-ups whose end nobody waits on.
void runShellDetached(const std::string& script);

bool fileExists(const std::string& windowsFile);

// Polls until the file exists; false when `timeoutMs` passed first.
bool waitForFile(const std::string& windowsFile, unsigned timeoutMs);

}  // namespace fixture
