#include "serial_line.h"

#include <chrono>
#include <thread>

namespace benchlinks {
namespace {

// The kernel hands what the relay wrote to the terminal's side a moment
// later; until it has, the bytes count as read.
constexpr auto kHandOver = std::chrono::milliseconds(20);
// How long the cut waits at most for the terminal to read what reached it.
constexpr auto kDrainLimit = std::chrono::seconds(2);

// The bytes up to the cut have crossed the line: the terminal gets them
// before the hang-up, which would otherwise throw away what it has not read.
void letTerminalRead(const PtyEnd& terminal) {
    std::this_thread::sleep_for(kHandOver);
    const auto until = std::chrono::steady_clock::now() + kDrainLimit;
    while (terminal.unread() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

std::unique_ptr<SerialLine> SerialLine::open(const std::string& clientPath,
                                             const std::string& terminalPath, std::string& error) {
    std::unique_ptr<SerialLine> line(new SerialLine());
    if (!line->makeEnds(clientPath, terminalPath, error)) return nullptr;
    return line;
}

// The old ends go first: closing a master is what hangs up the program that
// holds its slave, and the paths must name the new slaves only.
bool SerialLine::makeEnds(const std::string& clientPath, const std::string& terminalPath,
                          std::string& error) {
    client_.reset();
    terminal_.reset();
    client_ = PtyEnd::open(clientPath, error);
    if (client_) terminal_ = PtyEnd::open(terminalPath, error);
    return client_ && terminal_;
}

bool SerialLine::run(SerialRelayOptions options, const std::atomic<bool>& stop, Carried& carried,
                     std::string& error) {
    for (;;) {
        const RelayEnd end =
            runSerialRelay(client_->master(), terminal_->master(), options, stop, carried);
        if (end != RelayEnd::Cut) {
            if (end == RelayEnd::Failed) error = "a line end failed";
            return end == RelayEnd::Stopped;
        }
        letTerminalRead(*terminal_);
        options.cutAfter = 0;
        const std::string clientPath = client_->linkPath();
        const std::string terminalPath = terminal_->linkPath();
        if (!makeEnds(clientPath, terminalPath, error)) return false;
    }
}

}  // namespace benchlinks
