// The sockets and the serial port that termsim's event loop serves, and the
// wait on them: the only part of the loop that differs between POSIX and
// Winsock (net_io_posix.cpp, net_io_win.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace links {

// A socket, a serial port or the stop watch; Winsock sockets do not fit an int.
using Handle = std::intptr_t;
constexpr Handle kNoHandle = -1;

struct Watched {
    Handle handle = kNoHandle;  // kNoHandle entries are skipped
    bool wantRead = false;
    bool wantWrite = false;
    // Set by waitForEvents. Readable also means ended or failed: the next
    // receiveSome tells which.
    bool readable = false;
    bool writable = false;
};

// Once per process, before any other call here.
bool startNetworking(std::string& error);

// A non-blocking listening socket on host:port (IPv4); `boundPort` is the
// port it got (port 0 picks one).
Handle listenTcp(const std::string& host, uint16_t port, uint16_t& boundPort, std::string& error);

// The next waiting connection, non-blocking and without send delay;
// kNoHandle when there is none.
Handle acceptConnection(Handle listener);

// The serial port, raw and non-blocking; kNoHandle (and `error`) when it
// cannot be opened or this build has no serial ports.
Handle openSerialLink(const std::string& path, long baud, std::string& error);

// > 0 bytes read, 0 nothing there now, -1 end of stream or failure.
int receiveSome(Handle handle, uint8_t* buffer, size_t capacity);

// Bytes taken (0: no room now), or -1 when the link failed.
long sendSome(Handle handle, const uint8_t* data, size_t length);

// Sends everything, waiting for room; false when the link failed.
bool sendAll(Handle handle, const uint8_t* data, size_t length);

// No more sending on this socket; reading goes on.
void stopSending(Handle handle);

void closeHandle(Handle handle);

// Waits until a watched handle is ready or `timeout` has passed; false when
// waiting itself failed.
bool waitForEvents(std::vector<Watched>& watched, std::chrono::steady_clock::duration timeout);

}  // namespace links
