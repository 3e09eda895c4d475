#include "temp_dir.h"

#include <windows.h>

#include "unix_shell.h"

namespace fixture {
namespace {

constexpr int kAttempts = 1000;

}  // namespace

TempDir::TempDir(const std::string& prefix) {
    const std::string base = "/tmp/tavrolin-" + prefix + "-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string candidate = base + "-" + std::to_string(attempt);
        if (CreateDirectoryA(windowsPath(candidate).c_str(), nullptr)) {
            unixPath_ = candidate;
            localPath_ = windowsPath(candidate);
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

// Nothing waits for the removal: a shell's round trip under Wine costs more
// than the rest of a short test's clean-up.
TempDir::~TempDir() {
    if (valid()) runShellDetached("rm -rf " + shellQuote(unixPath_));
}

std::string localPathOf(const std::string& unixPath) { return windowsPath(unixPath); }

std::string TempDir::localFile(const std::string& name) const { return localPath_ + "\\" + name; }

}  // namespace fixture
