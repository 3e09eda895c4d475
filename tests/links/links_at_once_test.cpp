// Links opened and closed by many threads at once, as tavctl.exe's jobs do:
// each link must keep working whatever the others do meanwhile, and so must
// the listener beside them in the same process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "link_address.h"
#include "net_io.h"
#include "open_link.h"

namespace {

// An echo server on one thread and a group of client threads share one process and talk over
// loopback TCP. Each client thread opens a new link per round, sends its mark and expects the same
// byte back, so 8 threads of 60 rounds make 480 links. The server's own thread accepts and answers
// them. The test sees that thread only through the port, set before any client starts, and a flag
// that tells whether a wait on its sockets failed.
constexpr int kThreads = 8;
constexpr int kRoundsEach = 60;

// Answers every byte it gets with the same byte, on every connection, until told to stop.
class EchoServer {
public:
    EchoServer() {
        std::string error;
        if (!links::startNetworking(error)) return;
        listener_ = links::listenTcp("127.0.0.1", 0, port_, error);
        if (listener_ != links::kNoHandle) thread_ = std::thread([this] { serve(); });
    }
    ~EchoServer() {
        stop_ = true;
        // The join has to come before the handles are closed: until serve() returns, its thread
        // still uses listener_ and changes clients_, which no lock guards.
        if (thread_.joinable()) thread_.join();
        for (const links::Handle client : clients_) links::closeHandle(client);
        if (listener_ != links::kNoHandle) links::closeHandle(listener_);
    }
    uint16_t port() const { return listener_ == links::kNoHandle ? 0 : port_; }
    bool listenerLasted() const { return !listenerFailed_; }

private:
    void serve() {
        while (!stop_) {
            std::vector<links::Watched> watched{{listener_, true, false}};
            for (const links::Handle client : clients_) watched.push_back({client, true, false});
            // The 20 ms limit bounds how long a set stop_ can go unseen while no client sends
            // anything.
            if (!links::waitForEvents(watched, std::chrono::milliseconds(20))) {
                listenerFailed_ = true;
                return;
            }
            // Several clients may have connected during one wait, so this accepts until none is
            // left.
            for (links::Handle accepted;
                 (accepted = links::acceptConnection(listener_)) != links::kNoHandle;) {
                clients_.push_back(accepted);
            }
            echoAndDropClosed();
        }
    }
    void echoAndDropClosed() {
        std::vector<links::Handle> open;
        for (const links::Handle client : clients_) {
            uint8_t buffer[64];
            // A count of 0 keeps the connection for the next pass; only a negative count or a
            // failed send closes it.
            const int count = links::receiveSome(client, buffer, sizeof buffer);
            if (count < 0 || (count > 0 && !links::sendAll(client, buffer, count))) {
                links::closeHandle(client);
                continue;
            }
            open.push_back(client);
        }
        clients_.swap(open);
    }

    links::Handle listener_ = links::kNoHandle;
    uint16_t port_ = 0;
    std::vector<links::Handle> clients_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> listenerFailed_{false};
    std::thread thread_;
};

// One round: open, send a byte, hear it back, close. "" when it went so.
std::string roundTrip(uint16_t port, uint8_t mark) {
    calls::LinkAddress address;
    address.kind = calls::LinkKind::Tcp;
    address.host = "127.0.0.1";
    address.port = port;
    links::Opened<proto::Link> opened = links::openLink(address, 5000);
    if (opened.result != ZQ_OK) return "open: " + opened.error;
    if (!opened.link->writeAll(&mark, 1)) return "send failed";
    uint8_t answer = 0;
    if (opened.link->readSome(&answer, 1, 5000) != 1) return "no answer";
    return answer == mark ? "" : "another answer";
}

TEST(LinksAtOnce, EachOfManyLinksOpenedAndClosedTogetherKeepsWorking) {
    EchoServer server;
    ASSERT_NE(server.port(), 0);
    std::atomic<int> failures{0};
    std::string firstFailure;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRoundsEach; ++round) {
                const std::string failed = roundTrip(server.port(), static_cast<uint8_t>(t));
                // The atomic increment returns 0 to one thread only, so firstFailure has a single
                // writer and needs no lock; it is read after the joins.
                if (!failed.empty() && failures++ == 0) firstFailure = failed;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0) << "first: " << firstFailure;
    EXPECT_TRUE(server.listenerLasted());
}

}  // namespace
