// A hostile terminal on a real link, served from a thread of its own: TCP on
// a local port (one client at a time, each with a fresh HostilePeer) or a
// serial device such as one end of a pty pair (one session for as long as it
// runs). When a peer gives up, a TCP client is disconnected and a serial
// port is closed. The tests create it in-process; the hostile_terminal
// program wraps it for the Windows tests.
//
//     std::string error;
//     auto terminal = hostile::HostileTerminal::listen(behaviour, error);
//     ASSERT_TRUE(terminal) << error;
//     auto link = links::TcpLink::open("127.0.0.1", terminal->port(), 2000).link;
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "hostile_peer.h"
#include "net_io.h"

namespace hostile {

class HostileTerminal {
public:
    // Listens on 127.0.0.1:`port` (0 picks one); null and `error` on failure.
    static std::unique_ptr<HostileTerminal> listen(const Behaviour& behaviour, std::string& error,
                                                   uint16_t port = 0);
    // Serves the serial device `path` at `baud`; null and `error` on failure.
    static std::unique_ptr<HostileTerminal> serveSerial(const Behaviour& behaviour,
                                                        const std::string& path, long baud,
                                                        std::string& error);
    // Stops the thread and closes everything.
    ~HostileTerminal();
    HostileTerminal(const HostileTerminal&) = delete;
    HostileTerminal& operator=(const HostileTerminal&) = delete;

    // The TCP port; 0 for a serial device.
    uint16_t port() const { return port_; }
    // How many times a peer gave up (turned hostile and held out).
    unsigned sessionsHeldOut() const { return heldOut_; }

private:
    enum class End { Stopped, Closed, HeldOut };

    explicit HostileTerminal(const Behaviour& behaviour) : behaviour_(behaviour) {}
    bool openStopPipe(std::string& error);
    void start();
    void serveListener();
    void serveSerialPort();
    End serveLink(links::Handle link);
    bool waitForStop();

    const Behaviour behaviour_;
    links::Handle listener_ = links::kNoHandle;
    links::Handle serial_ = links::kNoHandle;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    uint16_t port_ = 0;
    std::atomic<unsigned> heldOut_{0};
    std::thread thread_;
};

}  // namespace hostile
