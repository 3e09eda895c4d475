// A device that hands every call to another one: the base of a device that
// changes a few calls on their way (a time-out, a call kept back) and lets
// the rest through as they are.
#pragma once

#include <memory>

#include "terminal_device.h"

namespace device {

class ForwardingDevice : public TerminalDevice {
public:
    explicit ForwardingDevice(std::unique_ptr<TerminalDevice> inner) : inner_(std::move(inner)) {}

    long takeConnection() override { return inner_->takeConnection(); }
    long openPort(long index) override { return inner_->openPort(index); }
    long readDeviceInfo(long index, DeviceRecord& record, unsigned long* count,
                        uint16_t* status) override {
        return inner_->readDeviceInfo(index, record, count, status);
    }
    long writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                      unsigned long timeout, const PercentFn& progress) override {
        return inner_->writePackage(index, package, dataTotal, timeout, progress);
    }
    long readPackage(long index, uint8_t* buffer, unsigned long length, unsigned long* count,
                     uint16_t* status, unsigned long timeout) override {
        return inner_->readPackage(index, buffer, length, count, status, timeout);
    }
    long readPackageIdentity(long index, proto::PackageIdentity& identity, uint16_t* status,
                             unsigned long timeout) override {
        return inner_->readPackageIdentity(index, identity, status, timeout);
    }
    long sendCommand(long index, long code, unsigned long argument,
                     unsigned long timeout) override {
        return inner_->sendCommand(index, code, argument, timeout);
    }
    void disconnect(long index) override { inner_->disconnect(index); }
    void setBlockSize(long bytes) override { inner_->setBlockSize(bytes); }

private:
    std::unique_ptr<TerminalDevice> inner_;
};

}  // namespace device
