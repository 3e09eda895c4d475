#include "serial_pair.h"

#include <windows.h>

#include <cstdlib>

#include "unix_shell.h"

namespace termsim_fixture {
namespace {

constexpr unsigned kShellTimeoutMs = 5000;
// COM ports from here on are taken for tests; real ones sit far below.
constexpr int kFirstTestComPort = 100;
constexpr int kTestComPorts = 150;

std::string winePrefix() {
    char prefix[MAX_PATH] = "";
    GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof(prefix));
    return prefix;
}

}  // namespace

SerialPair::SerialPair(std::string& error, unsigned timeoutMs) : dir_("serial") {
    if (!dir_.valid()) {
        error = "cannot make a directory under /tmp";
        return;
    }
    if (!startSocat(timeoutMs, error)) return;
    mapComPort(error);
}

bool SerialPair::startSocat(unsigned timeoutMs, std::string& error) {
    const std::string script =
        "exec </dev/null >" + shellQuote(dir_.unixFile("socat.log")) + " 2>&1; socat " +
        shellQuote("pty,raw,echo=0,link=" + dir_.unixFile("windows")) + " " +
        shellQuote("pty,raw,echo=0,link=" + terminalEnd()) + " & echo $! > " +
        shellQuote(dir_.unixFile("pid.tmp")) + "; mv " + shellQuote(dir_.unixFile("pid.tmp")) +
        " " + shellQuote(dir_.unixFile("pid")) + "; wait";
    if (!startShell(script)) {
        error = "cannot start /bin/sh through Wine";
        return false;
    }
    if (!waitForFile(dir_.windowsFile("pid"), timeoutMs)) {
        error = "socat did not start";
        return false;
    }
    socatPid_ = std::atol(readWholeFile(dir_.windowsFile("pid")).c_str());
    // Wine does not see a pty through drive Z, so the shell watches for the ends.
    const std::string bothEnds = "[ -e " + shellQuote(dir_.unixFile("windows")) + " ] && [ -e " +
                                 shellQuote(terminalEnd()) + " ]";
    const std::string waitForEnds =
        "i=0; until " + bothEnds + "; do i=$((i+1)); [ $i -gt 400 ] && exit 1; sleep 0.025; done";
    if (runShell(waitForEnds, dir_.unixPath(), timeoutMs) != 0) {
        error = "socat made no pty pair: " + readWholeFile(dir_.windowsFile("socat.log"));
        return false;
    }
    return true;
}

// Takes the first test COM port that has no mapping yet: `ln -s` refuses an
// existing name, so two test programs never share one.
bool SerialPair::mapComPort(std::string& error) {
    const std::string prefix = winePrefix();
    if (prefix.empty()) {
        error = "WINEPREFIX is not set";
        return false;
    }
    const int start = static_cast<int>(GetCurrentProcessId() % kTestComPorts);
    for (int i = 0; i < kTestComPorts; ++i) {
        const int port = kFirstTestComPort + (start + i) % kTestComPorts;
        const std::string device = prefix + "/dosdevices/com" + std::to_string(port);
        const std::string script =
            "ln -s " + shellQuote(dir_.unixFile("windows")) + " " + shellQuote(device);
        if (runShell(script, dir_.unixPath(), kShellTimeoutMs) == 0) {
            dosDevice_ = device;
            comPort_ = port;
            return true;
        }
    }
    error = "no free COM port to map";
    return false;
}

SerialPair::~SerialPair() {
    std::string script;
    if (!dosDevice_.empty()) script += "rm -f " + shellQuote(dosDevice_) + "; ";
    if (socatPid_ > 0) script += "kill " + std::to_string(socatPid_) + "; ";
    script += "true";
    runShell(script, dir_.unixPath(), kShellTimeoutMs);
}

}  // namespace termsim_fixture
