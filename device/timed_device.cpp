/*
 * Puts one fixed time-out in place of the one each caller passes. The four overrides leave that
 * parameter unnamed and hand their other arguments on unchanged through the base class, which was
 * given the wrapped device at construction.
 */
#include "timed_device.h"

#include "forwarding_device.h"

namespace device {
namespace {

class TimedDevice : public ForwardingDevice {
public:
    TimedDevice(std::unique_ptr<TerminalDevice> inner, unsigned long timeoutMs)
        : ForwardingDevice(std::move(inner)), timeoutMs_(timeoutMs) {}

    long writePackage(long index, const uint8_t* package, unsigned long dataTotal, unsigned long,
                      const PercentFn& progress) override {
        // The call must name the base class: unqualified, it would enter this override again
        // without end.
        return ForwardingDevice::writePackage(index, package, dataTotal, timeoutMs_, progress);
    }
    long readPackage(long index, uint8_t* buffer, unsigned long length, unsigned long* count,
                     uint16_t* status, unsigned long) override {
        return ForwardingDevice::readPackage(index, buffer, length, count, status, timeoutMs_);
    }
    long readPackageIdentity(long index, proto::PackageIdentity& identity, uint16_t* status,
                             unsigned long) override {
        return ForwardingDevice::readPackageIdentity(index, identity, status, timeoutMs_);
    }
    long sendCommand(long index, long code, unsigned long argument, unsigned long) override {
        return ForwardingDevice::sendCommand(index, code, argument, timeoutMs_);
    }

private:
    unsigned long timeoutMs_;
};

}  // namespace

std::unique_ptr<TerminalDevice> withAnswerTimeout(std::unique_ptr<TerminalDevice> inner,
                                                  unsigned timeoutMs) {
    // No wrapper is built for 0, so timeoutMs_ is nonzero in each TimedDevice made here. With
    // 5000, a sendCommand asked for 30000 passes on 5000.
    if (timeoutMs == 0) return inner;
    return std::make_unique<TimedDevice>(std::move(inner), timeoutMs);
}

}  // namespace device
