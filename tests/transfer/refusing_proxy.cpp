/*
 * Relays TCP traffic on a thread of its own, one client at a time. The constructor opens the
 * listener and starts the thread; run() accepts a client and relay() alternates between both
 * sockets until one closes or a stop is asked for. Bytes from the terminal pass through untouched,
 * while the client's go through ReadRefuser, which splits them into frames and answers the chosen
 * read request in the terminal's place. The stop and refusal flags are atomic because the relay
 * thread shares them with the thread that owns the object.
 */
#include "refusing_proxy.h"

#include <ws2tcpip.h>

#include <vector>

#include "frame.h"
#include "messages.h"

namespace transfer_test {

// Finds the frames in the client's byte stream and counts its read requests.
class ReadRefuser {
public:
    explicit ReadRefuser(int refuseRead) : refuseRead_(refuseRead) {}

    // Sorts the complete frames of `data`: the one to refuse gets its refusal
    // in `reply`, the others go re-encoded to `forward`. True when refused.
    bool take(const uint8_t* data, size_t length, std::vector<uint8_t>& forward,
              std::vector<uint8_t>& reply) {
        bool refused = false;
        // The decoder lives as long as the connection, so a frame split over several recv() calls
        // is completed by a later call.
        decoder_.feed(data, length);
        proto::Frame frame;
        proto::DecodeResult result;
        while ((result = decoder_.next(frame)) != proto::DecodeResult::NeedMore) {
            // A result that is neither a frame nor a request for more input is skipped, so such
            // bytes do not reach the terminal.
            if (result != proto::DecodeResult::FrameReady) continue;
            // The type is tested first, so other frames do not advance the count. Counting goes on
            // after the refusal, which makes it happen once: with refuseRead 2, the first and
            // third reads are forwarded.
            if (frame.type == proto::FrameType::ReadRequest && ++reads_ == refuseRead_) {
                // The refusal carries the sequence number of the request it answers.
                appendRefusal(frame.sequence, reply);
                refused = true;
            } else {
                proto::encodeFrame(frame.type, frame.sequence, frame.payload.data(),
                                   frame.payload.size(), forward);
            }
        }
        return refused;
    }

private:
    static void appendRefusal(uint32_t sequence, std::vector<uint8_t>& out) {
        proto::ReadReply refusal;
        refusal.status = static_cast<uint16_t>(proto::Status::Refused);
        const std::vector<uint8_t> payload = proto::encode(refusal);
        proto::encodeFrame(proto::FrameType::ReadReply, sequence, payload.data(), payload.size(),
                           out);
    }

    proto::FrameDecoder decoder_;
    int refuseRead_;
    int reads_ = 0;
};

namespace {

// 50 ms, which bounds how long each wait can delay noticing a stop.
constexpr long kPollMicroseconds = 50000;

sockaddr_in loopback(uint16_t port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Waits at most one poll interval for `socket` to become readable.
bool readable(SOCKET socket) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval wait = {0, kPollMicroseconds};
    // Winsock ignores the first argument. A closed connection counts as readable too, and the
    // recv() that follows then reports the end.
    return select(0, &set, nullptr, nullptr, &wait) > 0;
}

// send() may take only part of the data, hence the loop. An empty buffer succeeds without a call,
// which forwardRequests() relies on when there is nothing to forward or no refusal to send.
bool sendAll(SOCKET socket, const uint8_t* data, size_t length) {
    while (length > 0) {
        const int sent =
            send(socket, reinterpret_cast<const char*>(data), static_cast<int>(length), 0);
        if (sent <= 0) return false;
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

SOCKET connectTo(uint16_t port) {
    SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in address = loopback(port);
    if (socket != INVALID_SOCKET &&
        connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(socket);
        socket = INVALID_SOCKET;
    }
    return socket;
}

}  // namespace

RefusingProxy::RefusingProxy(uint16_t terminalPort, int refuseRead)
    : terminalPort_(terminalPort), refuseRead_(refuseRead) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Port 0 lets the system pick a free port; getsockname() below finds out which one it was.
    sockaddr_in address = loopback(0);
    int size = sizeof address;
    if (listener_ == INVALID_SOCKET ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return;
    }
    // Set only after every step has succeeded, so valid() stays false after a failure. The thread
    // starts last because it uses the listener at once.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

RefusingProxy::~RefusingProxy() {
    // The order matters: the thread must see the flag and end before the listener it polls is
    // closed.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    WSACleanup();
}

void RefusingProxy::run() {
    while (!stop_) {
        if (!readable(listener_)) continue;
        const SOCKET client = accept(listener_, nullptr, nullptr);
        // Runs to the end of the connection, so a further client waits in the listen queue
        // meanwhile.
        if (client != INVALID_SOCKET) relay(client);
    }
}

void RefusingProxy::relay(SOCKET client) {
    const SOCKET terminal = connectTo(terminalPort_);
    // Made anew for each connection, so the count of read requests starts again from zero.
    ReadRefuser refuser(refuseRead_);
    bool open = terminal != INVALID_SOCKET;
    while (open && !stop_) {
        if (readable(client)) open = forwardRequests(client, terminal, refuser);
        if (open && readable(terminal)) {
            uint8_t buffer[4096];
            const int got = recv(terminal, reinterpret_cast<char*>(buffer), sizeof buffer, 0);
            open = got > 0 && sendAll(client, buffer, static_cast<size_t>(got));
        }
    }
    if (terminal != INVALID_SOCKET) closesocket(terminal);
    closesocket(client);
}

bool RefusingProxy::forwardRequests(SOCKET client, SOCKET terminal, ReadRefuser& refuser) {
    uint8_t buffer[4096];
    const int got = recv(client, reinterpret_cast<char*>(buffer), sizeof buffer, 0);
    // 0 means that the client closed the connection, a negative value that the receive failed;
    // both end the relay.
    if (got <= 0) return false;
    std::vector<uint8_t> forward;
    std::vector<uint8_t> reply;
    if (refuser.take(buffer, static_cast<size_t>(got), forward, reply)) refused_ = true;
    return sendAll(terminal, forward.data(), forward.size()) &&
           sendAll(client, reply.data(), reply.size());
}

}  // namespace transfer_test
