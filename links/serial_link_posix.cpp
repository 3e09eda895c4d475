#include "serial_link.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fd_io.h"
#include "serial_port.h"

namespace links {
namespace {

struct BaudCode {
    long baud;
    speed_t code;
};

// termios takes speed codes, which need not equal the number of bits per second, so a rate missing
// from this table is refused.
constexpr BaudCode kBaudCodes[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

const BaudCode* findBaud(long baud) {
    for (const BaudCode& entry : kBaudCodes) {
        if (entry.baud == baud) return &entry;
    }
    return nullptr;
}

}  // namespace

bool isSupportedBaud(long baud) { return findBaud(baud) != nullptr; }

int openSerialPort(const std::string& path, long baud, std::string& error) {
    const BaudCode* speed = findBaud(baud);
    if (!speed) {
        error = "unsupported baud rate " + std::to_string(baud);
        return -1;
    }
    // O_NONBLOCK keeps open from waiting for a carrier signal, as CLOCAL is not set yet; O_NOCTTY
    // keeps the port from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return -1;
    }
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        // The text is built before close, which may overwrite errno.
        error = path + " is not a serial device: " + std::strerror(errno);
        close(fd);
        return -1;
    }
    cfmakeraw(&settings);
    // CLOCAL ignores the modem status lines and CREAD turns the receiver on. The stop-bit and
    // hardware flow-control flags are cleared by hand because cfmakeraw leaves them as they were.
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CSTOPB | CRTSCTS);
    // With both at 0 a read returns at once with whatever has arrived; how long to wait is decided
    // per call by the timeoutMs given to readWithin.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, speed->code);
    cfsetospeed(&settings, speed->code);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        error = "cannot configure " + path + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    // Bytes that arrived before this open belong to an earlier session. Only
    // input is discarded: output is never flushed (serial_link.h).
    tcflush(fd, TCIFLUSH);
    return fd;
}

struct SerialLink::Port : Descriptor {
    using Descriptor::Descriptor;
};

SerialLink::SerialLink(std::unique_ptr<Port> port, long baud)
    : port_(std::move(port)), baud_(static_cast<uint32_t>(baud)) {}

SerialLink::~SerialLink() = default;

Opened<SerialLink> SerialLink::open(const std::string& port, long baud) {
    std::string error;
    const int fd = openSerialPort(port, baud, error);
    if (fd < 0) return {ZQ_ERR_LINK, error};
    return Opened<SerialLink>(
        std::unique_ptr<SerialLink>(new SerialLink(std::make_unique<Port>(fd), baud)));
}

bool SerialLink::writeAll(const uint8_t* data, size_t length) {
    return writeFully(port_->fd(), data, length);
}

int SerialLink::readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) {
    return readWithin(port_->fd(), buffer, capacity, timeoutMs);
}

}  // namespace links
