// A loopback relay between the device library and termsim that answers the
// library's Nth read request itself with a refusal, so that one particular
// information read fails while the link and the terminal carry on.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace transfer_test {

class RefusingProxy {
public:
    // Listens on a free loopback port and relays each connection to
    // `terminalPort`; refuses read request number `refuseRead` (from 1).
    RefusingProxy(uint16_t terminalPort, int refuseRead);
    ~RefusingProxy();
    RefusingProxy(const RefusingProxy&) = delete;
    RefusingProxy& operator=(const RefusingProxy&) = delete;

    bool valid() const { return port_ != 0; }
    uint16_t port() const { return port_; }
    // Whether the read has been refused.
    bool hasRefused() const { return refused_; }

private:
    void run();
    void relay(SOCKET client);
    // Forwards the client's complete frames, answering the one to refuse.
    bool forwardRequests(SOCKET client, SOCKET terminal, class ReadRefuser& refuser);

    SOCKET listener_ = INVALID_SOCKET;
    uint16_t port_ = 0;
    uint16_t terminalPort_;
    int refuseRead_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> refused_{false};
    std::thread thread_;
};

}  // namespace transfer_test
