/*
 * Runs a HostilePeer against a real link on a thread of its own. listen and serveSerial make the
 * stop pipe, open the link and start the thread last, so the thread finds its handles already set.
 * Either serving loop passes a link to serveLink, which carries bytes between link and peer until
 * the peer has held out, the link fails or a stop arrives. The destructor asks for that stop
 * through the pipe and joins the thread before it closes anything.
 */
#include "hostile_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace hostile {
namespace {

// Upper bound of one wait, so that a stop is never missed for long.
constexpr auto kLongestWait = std::chrono::milliseconds(200);

}  // namespace

std::unique_ptr<HostileTerminal> HostileTerminal::listen(const Behaviour& behaviour,
                                                         std::string& error, uint16_t port) {
    // Plain new, because the constructor is private and std::make_unique could not reach it.
    std::unique_ptr<HostileTerminal> terminal(new HostileTerminal(behaviour));
    if (!terminal->openStopPipe(error)) return nullptr;
    terminal->listener_ = links::listenTcp("127.0.0.1", port, terminal->port_, error);
    if (terminal->listener_ == links::kNoHandle) return nullptr;
    terminal->start();
    return terminal;
}

std::unique_ptr<HostileTerminal> HostileTerminal::serveSerial(const Behaviour& behaviour,
                                                              const std::string& path, long baud,
                                                              std::string& error) {
    std::unique_ptr<HostileTerminal> terminal(new HostileTerminal(behaviour));
    if (!terminal->openStopPipe(error)) return nullptr;
    terminal->serial_ = links::openSerialLink(path, baud, error);
    if (terminal->serial_ == links::kNoHandle) return nullptr;
    terminal->start();
    return terminal;
}

HostileTerminal::~HostileTerminal() {
    // This also runs when listen or serveSerial gives up halfway, so the pipe ends may still be -1
    // and the thread may never have started.
    if (stopWrite_ >= 0) {
        const char stop = 's';
        // The thread never reads this byte, so stopRead_ stays readable and a stop sent while it
        // is busy is still seen at its next wait. A write broken off by a signal is tried again,
        // as the join below depends on it.
        while (write(stopWrite_, &stop, 1) < 0 && errno == EINTR) {
        }
    }
    // The join must come before the closes: the thread still waits on these handles, and a closed
    // descriptor's number can be given out again.
    if (thread_.joinable()) thread_.join();
    links::closeHandle(listener_);
    links::closeHandle(serial_);
    if (stopRead_ >= 0) close(stopRead_);
    if (stopWrite_ >= 0) close(stopWrite_);
}

bool HostileTerminal::openStopPipe(std::string& error) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    stopRead_ = ends[0];
    stopWrite_ = ends[1];
    return true;
}

void HostileTerminal::start() {
    thread_ = std::thread([this] {
        if (serial_ != links::kNoHandle) {
            serveSerialPort();
        } else {
            serveListener();
        }
    });
}

void HostileTerminal::serveListener() {
    for (;;) {
        std::vector<links::Watched> watched(2);
        watched[0].handle = listener_;
        watched[0].wantRead = true;
        watched[1].handle = stopRead_;
        watched[1].wantRead = true;
        if (!links::waitForEvents(watched, kLongestWait) || watched[1].readable) return;
        if (!watched[0].readable) continue;
        const links::Handle client = links::acceptConnection(listener_);
        // A failed accept costs only that client; the loop goes back to listening.
        if (client == links::kNoHandle) continue;
        const End end = serveLink(client);
        links::closeHandle(client);
        // Closed and HeldOut both lead on to the next client, which gets a new peer.
        if (end == End::Stopped) return;
    }
}

// The port goes once the peer has held out: the client's end then reports
// the line gone, as a terminal switched off would.
void HostileTerminal::serveSerialPort() {
    if (serveLink(serial_) == End::Stopped) return;
    links::closeHandle(serial_);
    // Cleared so that the destructor does not close the same handle a second time.
    serial_ = links::kNoHandle;
    waitForStop();
}

bool HostileTerminal::waitForStop() {
    for (;;) {
        std::vector<links::Watched> watched(1);
        watched[0].handle = stopRead_;
        watched[0].wantRead = true;
        if (!links::waitForEvents(watched, kLongestWait) || watched[0].readable) return true;
    }
}

HostileTerminal::End HostileTerminal::serveLink(links::Handle link) {
    HostilePeer peer(behaviour_);
    uint8_t buffer[4096];
    for (;;) {
        Clock::time_point now = Clock::now();
        if (peer.finished(now)) {
            ++heldOut_;
            return End::HeldOut;
        }
        // Before the peer turns hostile both times are max(), so the clamp yields the 200 ms
        // limit. With a tick due in 50 ms the wait is 50 ms, and one already overdue gives zero
        // rather than a negative wait.
        const Clock::time_point wake = std::min(peer.nextOutput(), peer.finishesAt());
        const auto wait =
            std::clamp<Clock::duration>(wake - now, Clock::duration::zero(), kLongestWait);
        std::vector<links::Watched> watched(2);
        watched[0].handle = link;
        watched[0].wantRead = true;
        watched[1].handle = stopRead_;
        watched[1].wantRead = true;
        if (!links::waitForEvents(watched, wait) || watched[1].readable) return End::Stopped;
        // Read again because the wait may have taken up to 200 ms; the peer counts its period and
        // hold from this time.
        now = Clock::now();
        if (watched[0].readable) {
            const int got = links::receiveSome(link, buffer, sizeof buffer);
            if (got < 0) return End::Closed;
            const std::vector<uint8_t> answers =
                peer.received(buffer, static_cast<size_t>(got), now);
            if (!answers.empty() && !links::sendAll(link, answers.data(), answers.size())) {
                return End::Closed;
            }
        }
        // Asked after the received bytes are handled, so a request that turns the peer hostile
        // with everyMs 0 gets hostile output in this same round, behind the honest answers to
        // earlier requests.
        const std::vector<uint8_t> hostile = peer.due(now);
        if (!hostile.empty() && !links::sendAll(link, hostile.data(), hostile.size())) {
            return End::Closed;
        }
    }
}

}  // namespace hostile
