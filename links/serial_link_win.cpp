#include "serial_link.h"

#include <windows.h>

#include <cstdio>

#include "zq_result.h"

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

}  // namespace

long SerialLink::open(long comPort, long baudRate, std::unique_ptr<SerialLink>& out) {
    char name[32];
    std::snprintf(name, sizeof(name), "\\\\.\\COM%ld", comPort);
    HANDLE port =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return ZQ_ERR_LINK;
    std::unique_ptr<SerialLink> link(new SerialLink(port, baudRate));
    if (!configurePort(port, baudRate) || !link->setReadTimeout(kWriteTimeoutMs)) {
        return ZQ_ERR_LINK;
    }
    // Whatever an earlier session left in the input belongs to no request of ours.
    PurgeComm(port, PURGE_RXCLEAR | PURGE_RXABORT);
    out = std::move(link);
    return ZQ_OK;
}

SerialLink::~SerialLink() { CloseHandle(static_cast<HANDLE>(handle_)); }

// Port time-outs are set only when the wanted total changes: most waits of a
// transfer ask for the same time-out again.
bool SerialLink::setReadTimeout(unsigned timeoutMs) {
    const DWORD total = timeoutMs == 0 ? 1 : static_cast<DWORD>(timeoutMs);
    if (total == readTimeoutMs_) return true;
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = kReadIntervalMs;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = total;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    if (!SetCommTimeouts(static_cast<HANDLE>(handle_), &timeouts)) return false;
    readTimeoutMs_ = total;
    return true;
}

bool SerialLink::writeAll(const uint8_t* data, size_t length) {
    while (length > 0) {
        const DWORD chunk = length > kChunkBytes ? kChunkBytes : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), data, chunk, &written, nullptr) ||
            written == 0) {
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

int SerialLink::readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) {
    if (!setReadTimeout(timeoutMs)) return -1;
    const DWORD wanted = capacity > kChunkBytes ? kChunkBytes : static_cast<DWORD>(capacity);
    DWORD received = 0;
    if (!ReadFile(static_cast<HANDLE>(handle_), buffer, wanted, &received, nullptr)) return -1;
    return static_cast<int>(received);
}
