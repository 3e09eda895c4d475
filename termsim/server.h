// termsim's event loop: one client link (a TCP connection or the serial
// port), replies delayed and paced as configured, later TCP clients refused
// while the one served is still there, an idle TCP client closed, and a
// clean stop on request (SIGTERM or SIGINT; Ctrl+C or closing the console on
// Windows). A reply counts as seen by the client only once it has gone out
// whole, and the link is read dry before any reply goes out, so that blocks
// sent together are answered together. The sockets themselves are behind net_io.h.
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
        bool answersFrame;  // a reply to a whole frame received, not to stray bytes
    };
    struct Refused {
        links::Handle socket;
        Clock::time_point until;
    };

    bool openListener(std::string& error);
    bool openSerial(std::string& error);
    bool announce(const std::string& line, uint16_t port, std::string& error);
    bool serial() const { return !options_.serialPath.empty(); }

    bool serveOnce();
    Clock::duration nextWake(Clock::time_point now) const;
    void acceptClient();
    void refuseClient(links::Handle socket);
    void serviceRefused(Clock::time_point now, bool readable, size_t index);
    bool readInput(Clock::time_point now);
    int readOnce(Clock::time_point now);
    bool mayRead(Clock::time_point now) const;
    void settleLink(Clock::time_point now);
    void closeIfIdle(Clock::time_point now);
    Clock::time_point idleAt() const;
    size_t pendingReplyBytes() const { return delayedBytes_ + output_.size() - outputSent_; }
    void decodeInput();
    void expirePartialFrame(Clock::time_point now);
    void queueReplies(Outbox& outbox, bool answersFrame);
    void apply(LinkAction action);
    void releaseDueReplies(Clock::time_point now);
    void writeOutput(Clock::time_point now);
    void noteWritten(size_t bytes);
    void dropSentOutput();
    void closeLink();

    const Options& options_;
    Terminal& terminal_;
    RequestLog& log_;
    links::Handle stopWatch_ = links::kNoHandle;
    links::Handle listener_ = links::kNoHandle;
    links::Handle link_ = links::kNoHandle;
    Clock::time_point reopenAt_{};
    std::vector<Refused> refused_;
    proto::FrameDecoder decoder_;
    Clock::time_point lastInput_{};
    // The last move of a request: connected, a whole frame received, or a
    // held-back reply to one let go.
    Clock::time_point lastRequestMove_{};
    std::deque<Delayed> delayed_;
    size_t delayedBytes_ = 0;
    std::vector<uint8_t> output_;
    size_t outputSent_ = 0;
    // The reply frames in output_ in order, the first with leavingSent_ of
    // its bytes already written.
    std::deque<std::vector<uint8_t>> leaving_;
    size_t leavingSent_ = 0;
    bool closeWhenFlushed_ = false;
    LinePacer inPacer_;
    LinePacer outPacer_;
};

}  // namespace termsim
