#include "serial_link.h"

#include <windows.h>

#include <string>

namespace links {
namespace {

// A pause this long after the first byte ends a read: the rest of a frame
// follows at line speed, and the protocol's pump asks again for what is missing.
constexpr DWORD kReadIntervalMs = 20;
// Bounds each WriteFile, so that a port that stops draining fails the write
// instead of hanging the program.
constexpr DWORD kWriteTimeoutMs = 10000;
// Largest single ReadFile or WriteFile; the protocol asks for less anyway.
constexpr DWORD kChunkBytes = 8192;

bool configurePort(HANDLE port, long baudRate) {
    DCB dcb = {};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(port, &dcb)) return false;
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    return SetCommState(port, &dcb) != 0;
}

std::string failure(const std::string& what, const std::string& port) {
    return what + " " + port + ": error " + std::to_string(GetLastError());
}

}  // namespace

struct SerialLink::Port {
    HANDLE handle;
    DWORD readTimeoutMs = 0;  // the total read time-out the port is set to; 0: not yet set

    explicit Port(HANDLE opened) : handle(opened) {}
    ~Port() { CloseHandle(handle); }

    // Port time-outs are set only when the wanted total changes: most waits
    // of a transfer ask for the same time-out again.
    bool setReadTimeout(unsigned timeoutMs) {
        const DWORD total = timeoutMs == 0 ? 1 : static_cast<DWORD>(timeoutMs);
        if (total == readTimeoutMs) return true;
        COMMTIMEOUTS timeouts = {};
        timeouts.ReadIntervalTimeout = kReadIntervalMs;
        timeouts.ReadTotalTimeoutMultiplier = 0;
        timeouts.ReadTotalTimeoutConstant = total;
        timeouts.WriteTotalTimeoutMultiplier = 0;
        timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
        if (!SetCommTimeouts(handle, &timeouts)) return false;
        readTimeoutMs = total;
        return true;
    }
};

SerialLink::SerialLink(std::unique_ptr<Port> port, long baud)
    : port_(std::move(port)), baud_(static_cast<uint32_t>(baud)) {}

SerialLink::~SerialLink() = default;

// The device namespace prefix reaches COM10 and above, which the bare name
// does not.
Opened<SerialLink> SerialLink::open(const std::string& port, long baud) {
    const std::string device = "\\\\.\\" + port;
    const HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {ZQ_ERR_LINK, failure("cannot open", port)};
    auto opened = std::make_unique<Port>(handle);
    if (!configurePort(handle, baud) || !opened->setReadTimeout(kWriteTimeoutMs)) {
        return {ZQ_ERR_LINK, failure("cannot configure", port)};
    }
    // Whatever an earlier session left in the input belongs to no request of ours.
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_RXABORT);
    return Opened<SerialLink>(std::unique_ptr<SerialLink>(new SerialLink(std::move(opened), baud)));
}

bool SerialLink::writeAll(const uint8_t* data, size_t length) {
    while (length > 0) {
        const DWORD chunk = length > kChunkBytes ? kChunkBytes : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(port_->handle, data, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

int SerialLink::readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) {
    if (!port_->setReadTimeout(timeoutMs)) return -1;
    const DWORD wanted = capacity > kChunkBytes ? kChunkBytes : static_cast<DWORD>(capacity);
    DWORD received = 0;
    if (!ReadFile(port_->handle, buffer, wanted, &received, nullptr)) return -1;
    return static_cast<int>(received);
}

}  // namespace links
