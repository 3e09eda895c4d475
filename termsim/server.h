// termsim's event loop: one client link (a TCP connection or the serial
// port), replies delayed and paced as configured, later TCP clients refused
// while the one served is still there, an idle TCP client closed, and a
// clean stop on request (SIGTERM or SIGINT; Ctrl+C or closing the console on
// Windows). The sockets themselves are behind net_io.h.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "frame.h"
#include "line_pacer.h"
#include "net_io.h"
#include "options.h"
#include "terminal.h"

namespace termsim {

class Server {
public:
    Server(const Options& options, Terminal& terminal, RequestLog& log);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the listening socket or the serial port and announces readiness.
    bool start(std::string& error);

    // Serves until a stop is requested (held by the caller before start).
    void run();

private:
    using Clock = std::chrono::steady_clock;

    struct Delayed {
        Clock::time_point due;
        std::vector<uint8_t> bytes;
    };
    struct Refused {
        Handle socket;
        Clock::time_point until;
    };

    bool openListener(std::string& error);
    bool openSerial(std::string& error);
    bool announce(const std::string& line, uint16_t port, std::string& error);
    bool serial() const { return !options_.serialPath.empty(); }

    bool serveOnce();
    Clock::duration nextWake(Clock::time_point now) const;
    void acceptClient();
    void refuseClient(Handle socket);
    void serviceRefused(Clock::time_point now, bool readable, size_t index);
    bool readInput(Clock::time_point now);
    bool mayRead(Clock::time_point now) const;
    void settleLink(Clock::time_point now);
    void closeIfIdle(Clock::time_point now);
    Clock::time_point idleAt() const;
    size_t pendingReplyBytes() const { return delayedBytes_ + output_.size() - outputSent_; }
    void decodeInput();
    void expirePartialFrame(Clock::time_point now);
    void queueReplies(Outbox& outbox);
    void apply(LinkAction action);
    void releaseDueReplies(Clock::time_point now);
    void writeOutput(Clock::time_point now);
    void dropSentOutput();
    void closeLink();

    const Options& options_;
    Terminal& terminal_;
    RequestLog& log_;
    Handle stopWatch_ = kNoHandle;
    Handle listener_ = kNoHandle;
    Handle link_ = kNoHandle;
    Clock::time_point reopenAt_{};
    std::vector<Refused> refused_;
    proto::FrameDecoder decoder_;
    Clock::time_point lastInput_{};
    Clock::time_point lastTraffic_{};  // last byte either way on the link
    std::deque<Delayed> delayed_;
    size_t delayedBytes_ = 0;
    std::vector<uint8_t> output_;
    size_t outputSent_ = 0;
    bool closeWhenFlushed_ = false;
    LinePacer inPacer_;
    LinePacer outPacer_;
};

}  // namespace termsim
