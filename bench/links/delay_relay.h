// A TCP path with a long round trip: takes one client at a time on its own
// port, connects it to the terminal's, and delivers every chunk of bytes, in
// order, a fixed delay after it arrived, each way. The bandwidth is not
// limited: chunks wait side by side, each for its own due time. A closed
// side is passed on after the same delay.
//
// A cut drops the path once: the client's connection and the terminal's are
// closed together as soon as the terminal has received the cut's byte count,
// and the clients after it are relayed whole.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "carried.h"

namespace benchlinks {

class DelayRelay {
public:
    // Listens on `listenHost`:`listenPort` (0 picks a port) and relays to
    // `targetHost`:`targetPort`; valid() false and `error` set when it cannot.
    DelayRelay(const std::string& listenHost, uint16_t listenPort, const std::string& targetHost,
               uint16_t targetPort, std::chrono::milliseconds delay, std::string& error);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    bool valid() const { return listener_ >= 0; }
    uint16_t port() const { return port_; }
    // Client-to-terminal bytes after which the path is cut, 0 never.
    void cutAfter(size_t bytes) { cutAfter_ = bytes; }
    // What crossed the path, over all clients.
    const Carried& carried() const { return carried_; }

    // Serves clients one after the other until `stop` is set.
    void run(const std::atomic<bool>& stop);

private:
    void serve(int client, const std::atomic<bool>& stop);

    int listener_ = -1;
    uint16_t port_ = 0;
    std::string targetHost_;
    uint16_t targetPort_;
    std::chrono::milliseconds delay_;
    size_t cutAfter_ = 0;
    Carried carried_;
};

}  // namespace benchlinks
