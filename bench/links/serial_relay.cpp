#include "serial_relay.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bit_flipper.h"

namespace benchlinks {
namespace {

using Clock = std::chrono::steady_clock;

// How long the relay sleeps at most before it looks at `stop` again.
constexpr auto kStopCheck = std::chrono::milliseconds(20);
// What the relay takes from a writer ahead of the line: a serial driver's
// transmit buffer. Taking it at once matters: a program that writes its last
// bytes and then flushes its output (as a ZMODEM sender does on exit) would
// otherwise lose what still sat in its pty. A writer that outruns the line
// fills it and is then held back by its own pty, as by a full driver.
constexpr size_t kQueue = 4096;
// Bytes handed on per wake-up while the line keeps up with the clock.
constexpr size_t kBurst = 64;

// One direction of the line. The line's clock runs on from byte to byte while
// bytes wait: a relay that wakes up late (a busy machine) hands on at once
// what the line would have carried meanwhile, so the delay costs no line
// time. (termsim's LinePacer saves up only 2 ms; over a whole transfer on a
// loaded machine that lost several percent of the line.) Bytes that find the
// line idle start it again when they are taken.
class Direction {
public:
    Direction(int from, int to, long baud, size_t flipEvery, HandedOn handedOn)
        : from_(from),
          to_(to),
          byteTime_(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(10.0 / static_cast<double>(baud)))),
          flipper_(flipEvery),
          handedOn_(handedOn) {
        queue_.reserve(kQueue);
    }

    bool wantsInput() const { return queue_.size() < kQueue && !cut(); }
    bool cut() const { return handedOn_.cut(); }
    bool holdsBytes() const { return !queue_.empty(); }
    int from() const { return from_; }
    int to() const { return to_; }
    Clock::time_point freeAt(Clock::time_point now) const { return std::max(now, lineFreeAt_); }
    // Holds bytes the line would carry now, but the reader's side was full.
    bool blockedAt(Clock::time_point now) const { return holdsBytes() && lineFreeAt_ <= now; }

    // Takes what the writer has, as far as the queue has room. False when
    // the end failed.
    bool take(Clock::time_point now) {
        std::array<uint8_t, kQueue> buffer;
        const ssize_t got = ::read(from_, buffer.data(), kQueue - queue_.size());
        // 0: no writer has the pty open at the moment.
        if (got <= 0) return got == 0 || errno == EAGAIN || errno == EINTR;
        if (queue_.empty()) lineFreeAt_ = std::max(lineFreeAt_, now);
        flipper_.apply(buffer.data(), static_cast<size_t>(got));
        queue_.insert(queue_.end(), buffer.begin(), buffer.begin() + got);
        return true;
    }

    // Hands on what the line has carried by now. False when the end failed.
    bool give(Clock::time_point now) {
        while (holdsBytes() && lineFreeAt_ <= now && !cut()) {
            const size_t count = std::min({kBurst, queue_.size(), handedOn_.room()});
            const ssize_t put = ::write(to_, queue_.data(), count);
            if (put <= 0) return put == 0 || errno == EAGAIN || errno == EINTR;
            lineFreeAt_ += byteTime_ * put;
            handedOn_.add(static_cast<size_t>(put));
            queue_.erase(queue_.begin(), queue_.begin() + put);
        }
        return true;
    }

private:
    int from_;
    int to_;
    Clock::duration byteTime_;
    BitFlipper flipper_;
    std::vector<uint8_t> queue_;
    Clock::time_point lineFreeAt_{};
    HandedOn handedOn_;
};

short eventsFor(int fd, const Direction& a, const Direction& b, Clock::time_point now) {
    short events = 0;
    for (const Direction* d : {&a, &b}) {
        if (d->from() == fd && d->wantsInput()) events |= POLLIN;
        if (d->to() == fd && d->blockedAt(now)) events |= POLLOUT;
    }
    return events;
}

}  // namespace

RelayEnd runSerialRelay(int clientMaster, int terminalMaster, const SerialRelayOptions& options,
                        const std::atomic<bool>& stop, Carried& carried) {
    Direction outbound(clientMaster, terminalMaster, options.baud, options.flipEvery,
                       HandedOn(options.cutAfter, carried.toTerminal));
    Direction inbound(terminalMaster, clientMaster, options.baud, 0, HandedOn(0, carried.toClient));
    while (!stop.load()) {
        Clock::time_point now = Clock::now();
        Clock::time_point wake = now + kStopCheck;
        for (Direction* d : {&outbound, &inbound}) {
            if (!d->give(now)) return RelayEnd::Failed;
            // A writer that keeps the line fed is read at once, without a poll.
            if (d->wantsInput() && !d->take(now)) return RelayEnd::Failed;
            if (!d->give(now)) return RelayEnd::Failed;
            // A line still busy sets the wake-up; a full reader is waited for by poll.
            if (d->holdsBytes() && !d->blockedAt(now)) wake = std::min(wake, d->freeAt(now));
        }
        if (outbound.cut()) return RelayEnd::Cut;
        std::array<pollfd, 2> fds = {pollfd{clientMaster, 0, 0}, pollfd{terminalMaster, 0, 0}};
        for (pollfd& p : fds) p.events = eventsFor(p.fd, outbound, inbound, now);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
        const int ready =
            ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(0, wait.count())));
        if (ready < 0 && errno != EINTR) return RelayEnd::Failed;
        for (Direction* d : {&outbound, &inbound}) {
            const pollfd& p = d->from() == clientMaster ? fds[0] : fds[1];
            if ((p.revents & POLLIN) && d->wantsInput() && !d->take(Clock::now())) {
                return RelayEnd::Failed;
            }
        }
    }
    return RelayEnd::Stopped;
}

}  // namespace benchlinks
