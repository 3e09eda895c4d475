#include "server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fd_io.h"
#include "frame_pump.h"
#include "messages.h"
#include "serial_port.h"
#include "store.h"

namespace termsim {
namespace {

using namespace std::chrono_literals;

constexpr auto kIdleWake = 200ms;
constexpr auto kRefusedLinger = 2s;
constexpr auto kSerialReopen = 200ms;
constexpr auto kInterByte = std::chrono::milliseconds(proto::kInterByteTimeoutMs);

std::vector<uint8_t> refusalFrame() {
    proto::StatusReply reply;
    reply.status = static_cast<uint16_t>(proto::Status::Busy);
    const std::vector<uint8_t> payload = proto::encode(reply);
    std::vector<uint8_t> frame;
    proto::encodeFrame(proto::FrameType::ClientRefused, 0, payload.data(), payload.size(), frame);
    return frame;
}

int openSignalFd() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    return signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
}

timespec toTimespec(std::chrono::steady_clock::duration wait) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::max(wait, std::chrono::steady_clock::duration::zero()))
                        .count();
    timespec out{};
    out.tv_sec = static_cast<time_t>(ns / 1000000000);
    out.tv_nsec = static_cast<long>(ns % 1000000000);
    return out;
}

}  // namespace

Server::Server(const Options& options, Terminal& terminal, RequestLog& log)
    : options_(options),
      terminal_(terminal),
      log_(log),
      inPacer_(options.lineRate),
      outPacer_(options.lineRate) {}

Server::~Server() {
    for (const Refused& peer : refused_) close(peer.fd);
    for (int fd : {signalFd_, listenFd_, linkFd_}) {
        if (fd >= 0) close(fd);
    }
}

bool Server::start(std::string& error) {
    signalFd_ = openSignalFd();
    if (signalFd_ < 0) {
        error = std::string("cannot watch signals: ") + std::strerror(errno);
        return false;
    }
    return serial() ? openSerial(error) : openListener(error);
}

bool Server::openListener(std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.listenPort);
    if (inet_pton(AF_INET, options_.listenHost.c_str(), &address.sin_addr) != 1) {
        error = "not an IPv4 address: " + options_.listenHost;
        return false;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socklen_t size = sizeof address;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listenFd_, 4) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        error = "cannot listen on " + options_.listenHost + ":" +
                std::to_string(options_.listenPort) + ": " + std::strerror(errno);
        return false;
    }
    const uint16_t port = ntohs(address.sin_port);
    return announce("termsim: listening on " + options_.listenHost + ":" + std::to_string(port),
                    port, error);
}

bool Server::openSerial(std::string& error) {
    linkFd_ = openSerialPort(options_.serialPath, options_.baud, error);
    if (linkFd_ < 0) return false;
    terminal_.onConnected();
    return announce(
        "termsim: serial " + options_.serialPath + " at " + std::to_string(options_.baud) + " baud",
        0, error);
}

// The ready file appears whole or not at all: written aside, then renamed.
bool Server::announce(const std::string& line, uint16_t port, std::string& error) {
    RequestLog::note(line);
    if (options_.readyFile.empty()) return true;
    const std::string text = std::to_string(port) + "\n";
    return writeFileAtomically(options_.readyFile, std::vector<uint8_t>(text.begin(), text.end()),
                               error);
}

void Server::run() {
    while (serveOnce()) {
    }
    RequestLog::note("termsim: stopped");
}

// One turn of the loop. False once a stop signal has arrived.
bool Server::serveOnce() {
    Clock::time_point now = Clock::now();
    releaseDueReplies(now);
    writeOutput(now);
    if (serial() && linkFd_ < 0 && now >= reopenAt_) {
        std::string error;
        linkFd_ = openSerialPort(options_.serialPath, options_.baud, error);
        if (linkFd_ < 0) reopenAt_ = now + kSerialReopen;
    }

    std::vector<pollfd> watched = {{signalFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    short linkEvents = 0;
    if (inPacer_.allowance(now, 1) > 0) linkEvents |= POLLIN;
    if (outputSent_ < output_.size() && outPacer_.allowance(now, 1) > 0) linkEvents |= POLLOUT;
    watched.push_back({linkFd_, linkEvents, 0});
    for (const Refused& peer : refused_) watched.push_back({peer.fd, POLLIN, 0});

    const timespec wait = toTimespec(nextWake(now));
    if (ppoll(watched.data(), watched.size(), &wait, nullptr) < 0 && errno != EINTR) return false;
    if (watched[0].revents & POLLIN) return false;

    now = Clock::now();
    const size_t refusedWatched = refused_.size();
    if (watched[1].revents & POLLIN) acceptClient();
    if (linkFd_ >= 0 && (watched[2].revents & (POLLIN | POLLHUP | POLLERR))) readInput(now);
    for (size_t i = refusedWatched; i-- > 0;) {
        serviceRefused(now, watched[3 + i].revents != 0, i);
    }
    expirePartialFrame(now);
    return true;
}

Server::Clock::duration Server::nextWake(Clock::time_point now) const {
    Clock::time_point wake = now + kIdleWake;
    if (!delayed_.empty()) wake = std::min(wake, delayed_.front().due);
    // A paced direction that is busy wakes the loop when the line is free;
    // a free one is woken by the descriptor.
    if (outputSent_ < output_.size() && outPacer_.allowance(now, 1) == 0) {
        wake = std::min(wake, outPacer_.freeAt(now));
    }
    if (linkFd_ >= 0 && inPacer_.allowance(now, 1) == 0)
        wake = std::min(wake, inPacer_.freeAt(now));
    if (decoder_.midFrame()) wake = std::min(wake, lastInput_ + kInterByte);
    if (serial() && linkFd_ < 0) wake = std::min(wake, reopenAt_);
    return wake - now;
}

void Server::acceptClient() {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (linkFd_ >= 0) {
        refuseClient(fd);
        return;
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    linkFd_ = fd;
    decoder_ = proto::FrameDecoder();
    terminal_.onConnected();
    RequestLog::note("termsim: client connected");
}

// The refusal goes out at once; the socket then lingers, read and ignored,
// so that closing it does not reset the connection before the client has
// read why.
void Server::refuseClient(int fd) {
    const std::vector<uint8_t> frame = refusalFrame();
    writeFully(fd, frame.data(), frame.size());
    shutdown(fd, SHUT_WR);
    refused_.push_back({fd, Clock::now() + kRefusedLinger});
    LogEntry entry;
    entry.op = "refused-client";
    entry.status = "busy";
    log_.record(entry);
}

void Server::serviceRefused(Clock::time_point now, bool readable, size_t index) {
    Refused& peer = refused_[index];
    uint8_t discard[512];
    const bool ended = readable && readWithin(peer.fd, discard, sizeof discard, 0) < 0;
    if (ended || now >= peer.until) {
        close(peer.fd);
        refused_.erase(refused_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void Server::readInput(Clock::time_point now) {
    uint8_t chunk[4096];
    const size_t allowed = inPacer_.allowance(now, sizeof chunk);
    if (allowed == 0) return;
    const int got = readWithin(linkFd_, chunk, allowed, 0);
    if (got == 0) return;
    if (got < 0) {
        RequestLog::note("termsim: client closed the link");
        closeLink();
        return;
    }
    inPacer_.consume(now, static_cast<size_t>(got));
    lastInput_ = now;
    decoder_.feed(chunk, static_cast<size_t>(got));
    decodeInput();
}

void Server::decodeInput() {
    proto::Frame frame;
    while (linkFd_ >= 0) {
        Outbox outbox;
        LinkAction action = LinkAction::Keep;
        switch (decoder_.next(frame)) {
            case proto::DecodeResult::NeedMore:
                return;
            case proto::DecodeResult::FrameReady:
                action = terminal_.onFrame(frame, outbox);
                break;
            case proto::DecodeResult::UnknownType:
                terminal_.onUnknownFrame(frame, outbox);
                break;
            case proto::DecodeResult::Damaged:
            case proto::DecodeResult::Oversize:
                terminal_.onDamagedFrame(outbox);
                break;
        }
        queueReplies(outbox);
        apply(action);
    }
}

void Server::expirePartialFrame(Clock::time_point now) {
    if (linkFd_ < 0 || !decoder_.midFrame() || now < lastInput_ + kInterByte) return;
    proto::Frame frame;
    Outbox outbox;
    const proto::DecodeResult result = decoder_.expire(frame);
    LinkAction action = LinkAction::Keep;
    if (result == proto::DecodeResult::FrameReady) {
        action = terminal_.onFrame(frame, outbox);
    } else {
        terminal_.onDamagedFrame(outbox);
    }
    queueReplies(outbox);
    apply(action);
    decodeInput();
}

void Server::queueReplies(Outbox& outbox) {
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(options_.faults.delayMs);
    for (std::vector<uint8_t>& frame : outbox) delayed_.push_back({due, std::move(frame)});
    releaseDueReplies(Clock::now());
}

void Server::apply(LinkAction action) {
    if (action == LinkAction::CloseNow) {
        RequestLog::note("termsim: dropping the link");
        closeLink();
    } else if (action == LinkAction::CloseAfterReplies) {
        closeWhenFlushed_ = true;
        writeOutput(Clock::now());
    }
}

void Server::releaseDueReplies(Clock::time_point now) {
    while (!delayed_.empty() && delayed_.front().due <= now) {
        const std::vector<uint8_t>& bytes = delayed_.front().bytes;
        output_.insert(output_.end(), bytes.begin(), bytes.end());
        delayed_.pop_front();
    }
}

void Server::writeOutput(Clock::time_point now) {
    while (linkFd_ >= 0 && outputSent_ < output_.size()) {
        const size_t allowed = outPacer_.allowance(now, output_.size() - outputSent_);
        if (allowed == 0) return;
        const ssize_t written = write(linkFd_, output_.data() + outputSent_, allowed);
        if (written < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (written <= 0) {
            closeLink();
            return;
        }
        outPacer_.consume(now, static_cast<size_t>(written));
        outputSent_ += static_cast<size_t>(written);
    }
    output_.clear();
    outputSent_ = 0;
    if (closeWhenFlushed_ && delayed_.empty()) {
        closeWhenFlushed_ = false;
        if (serial()) {
            terminal_.onDisconnected();
            terminal_.onConnected();
        } else {
            closeLink();
        }
    }
}

// A serial port is reopened after a pause; a TCP listener waits for the next
// client.
void Server::closeLink() {
    if (linkFd_ >= 0) close(linkFd_);
    linkFd_ = -1;
    terminal_.onDisconnected();
    decoder_ = proto::FrameDecoder();
    delayed_.clear();
    output_.clear();
    outputSent_ = 0;
    closeWhenFlushed_ = false;
    if (serial()) reopenAt_ = Clock::now() + kSerialReopen;
}

}  // namespace termsim
