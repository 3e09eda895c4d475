// The host's side of the serial pair: the client opens its pty end itself.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "serial_pair.h"
#include "whole_file.h"

namespace fixture {
namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

bool SerialPair::takeEnds(unsigned timeoutMs, std::string& error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!exists(clientEnd()) || !exists(terminalEnd())) {
        if (socat_->hasExited() || std::chrono::steady_clock::now() >= deadline) {
            error = "socat made no pty pair: " + readWholeFile(dir_.localFile("socat.err"));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void SerialPair::unmapClientEnd() {}

}  // namespace fixture
