/*
 * Asks for the number of stop requests before each call it overrides, then either passes the call
 * on through ForwardingDevice or returns kKeptBack without reaching the inner device. The number
 * is asked for anew each time, so a request takes effect at the next call. disconnect and
 * setBlockSize are not overridden and go through whatever the number is. stop_ records what was
 * held back, for the caller to read afterwards.
 */
#include "stoppable_device.h"

#include <algorithm>

#include "messages.h"
#include "zq_result.h"

namespace device {
namespace {

// What a call that a stop request kept back returns: the link as good as broken.
constexpr long kKeptBack = ZQ_ERR_LINK;

}  // namespace

StoppableDevice::StoppableDevice(std::unique_ptr<TerminalDevice> inner, StopRequests requests,
                                 unsigned long closingArgument)
    : ForwardingDevice(std::move(inner)),
      requests_(std::move(requests)),
      closingArgument_(closingArgument) {}

bool StoppableDevice::cut() {
    // One request still lets the call through; two or more keep it back. As this also sets stop_,
    // ask only where a true answer really holds the call back.
    if (requests_() < 2) return false;
    stop_ = Stop::Cut;
    return true;
}

long StoppableDevice::takeConnection() {
    return cut() ? kKeptBack : ForwardingDevice::takeConnection();
}

long StoppableDevice::openPort(long index) {
    return cut() ? kKeptBack : ForwardingDevice::openPort(index);
}

long StoppableDevice::readDeviceInfo(long index, DeviceRecord& record, unsigned long* count,
                                     uint16_t* status) {
    return cut() ? kKeptBack : ForwardingDevice::readDeviceInfo(index, record, count, status);
}

long StoppableDevice::writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                                   unsigned long timeout, const PercentFn& progress) {
    if (cut()) return kKeptBack;
    // Reached with fewer than two requests noted, so a single one ends here as BeforeWrite. Tested
    // before cut(), this would report a second request as BeforeWrite too.
    if (requests_() > 0) {
        stop_ = Stop::BeforeWrite;
        return kKeptBack;
    }
    return ForwardingDevice::writePackage(index, package, dataTotal, timeout, progress);
}

long StoppableDevice::readPackage(long index, uint8_t* buffer, unsigned long length,
                                  unsigned long* count, uint16_t* status, unsigned long timeout) {
    return cut() ? kKeptBack
                 : ForwardingDevice::readPackage(index, buffer, length, count, status, timeout);
}

long StoppableDevice::readPackageIdentity(long index, proto::PackageIdentity& identity,
                                          uint16_t* status, unsigned long timeout) {
    return cut() ? kKeptBack
                 : ForwardingDevice::readPackageIdentity(index, identity, status, timeout);
}

long StoppableDevice::sendCommand(long index, long code, unsigned long argument,
                                  unsigned long timeout) {
    // Both code and argument must match: a link-state command with another argument is cut like
    // the rest.
    const bool closing =
        code == static_cast<long>(proto::kCommandLinkState) && argument == closingArgument_;
    if (closing && requests_() >= 2) {
        // Only ever shortens the wait: 5000 ms becomes 1000, while 300 stays 300. This branch
        // comes before cut(), so a closing command sent here is not noted as a cut.
        timeout = std::min(timeout, kCutClosingTimeoutMs);
    } else if (cut()) {
        return kKeptBack;
    }
    return ForwardingDevice::sendCommand(index, code, argument, timeout);
}

}  // namespace device
