// The Windows side of the serial pair: the client's end becomes a COM port.
#include <windows.h>

#include <cstdlib>

#include "serial_pair.h"
#include "unix_shell.h"

namespace fixture {
namespace {

// COM ports from here on are taken for tests; real ones sit far below.
constexpr int kFirstTestComPort = 100;
constexpr int kTestComPorts = 150;
// Exit statuses of the script that takes the ends.
constexpr int kNoPair = 1;
constexpr int kNoFreePort = 2;

std::string winePrefix() {
    char prefix[MAX_PATH] = "";
    GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof(prefix));
    return prefix;
}

}  // namespace

// One shell does it all, since each costs a round trip: Wine does not see a
// pty through drive Z, so the shell watches for the ends; then it links the
// client's end to the first test COM port that has no mapping yet (`ln -s`
// refuses an existing name, so two test programs never share one).
bool SerialPair::takeEnds(unsigned timeoutMs, std::string& error) {
    const std::string prefix = winePrefix();
    if (prefix.empty()) {
        error = "WINEPREFIX is not set";
        return false;
    }
    const std::string client = shellQuote(clientEnd());
    const std::string portFile = dir_.unixFile("comport");
    const std::string script =
        "i=0; until [ -e " + client + " ] && [ -e " + shellQuote(terminalEnd()) +
        " ]; do i=$((i+1)); [ $i -gt 400 ] && exit " + std::to_string(kNoPair) +
        "; sleep 0.025; done; n=0; while [ $n -lt " + std::to_string(kTestComPorts) +
        " ]; do p=$((" + std::to_string(kFirstTestComPort) + " + (" +
        std::to_string(GetCurrentProcessId() % kTestComPorts) + " + n) % " +
        std::to_string(kTestComPorts) + ")); if ln -s " + client + " " +
        shellQuote(prefix + "/dosdevices/com") + "$p; then echo $p > " + shellQuote(portFile) +
        "; exit 0; fi; n=$((n+1)); done; exit " + std::to_string(kNoFreePort);
    const int status = runShell(script, dir_.unixPath(), timeoutMs);
    if (status == 0) {
        comPort_ = std::atoi(readWholeFile(dir_.localFile("comport")).c_str());
        dosDevice_ = prefix + "/dosdevices/com" + std::to_string(comPort_);
        return comPort_ > 0;
    }
    error = status == kNoFreePort
                ? "no free COM port to map"
                : "socat made no pty pair: " + readWholeFile(dir_.localFile("socat.err"));
    return false;
}

// Nothing waits for it: a port whose link is still there is passed over.
void SerialPair::unmapClientEnd() {
    if (!dosDevice_.empty()) runShellDetached("rm -f " + shellQuote(dosDevice_));
}

}  // namespace fixture
