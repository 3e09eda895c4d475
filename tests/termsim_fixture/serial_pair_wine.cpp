// The Windows side of the serial pair: the client's end becomes a COM port.
#include <windows.h>

#include "serial_pair.h"
#include "unix_shell.h"

namespace fixture {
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

// Wine does not see a pty through drive Z, so the shell watches for the ends.
bool SerialPair::waitForEnds(unsigned timeoutMs) {
    const std::string bothEnds =
        "[ -e " + shellQuote(clientEnd()) + " ] && [ -e " + shellQuote(terminalEnd()) + " ]";
    const std::string waitForEnds =
        "i=0; until " + bothEnds + "; do i=$((i+1)); [ $i -gt 400 ] && exit 1; sleep 0.025; done";
    return runShell(waitForEnds, dir_.unixPath(), timeoutMs) == 0;
}

// Takes the first test COM port that has no mapping yet: `ln -s` refuses an
// existing name, so two test programs never share one.
bool SerialPair::mapClientEnd(std::string& error) {
    const std::string prefix = winePrefix();
    if (prefix.empty()) {
        error = "WINEPREFIX is not set";
        return false;
    }
    const int start = static_cast<int>(GetCurrentProcessId() % kTestComPorts);
    for (int i = 0; i < kTestComPorts; ++i) {
        const int port = kFirstTestComPort + (start + i) % kTestComPorts;
        const std::string device = prefix + "/dosdevices/com" + std::to_string(port);
        const std::string script = "ln -s " + shellQuote(clientEnd()) + " " + shellQuote(device);
        if (runShell(script, dir_.unixPath(), kShellTimeoutMs) == 0) {
            dosDevice_ = device;
            comPort_ = port;
            return true;
        }
    }
    error = "no free COM port to map";
    return false;
}

void SerialPair::unmapClientEnd() {
    if (!dosDevice_.empty()) {
        runShell("rm -f " + shellQuote(dosDevice_), dir_.unixPath(), kShellTimeoutMs);
    }
}

}  // namespace fixture
