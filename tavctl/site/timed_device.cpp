/*
 * Wraps a device so that package transfers and commands use one fixed answer timeout, whatever the
 * caller passes. withAnswerTimeout adds the wrapper only for a timeout other than zero; otherwise
 * the callers' own values stand.
 */
#include "timed_device.h"

namespace tavctl {
namespace {

class TimedDevice : public device::TerminalDevice {
public:
    TimedDevice(std::unique_ptr<device::TerminalDevice> inner, unsigned long timeoutMs)
        : inner_(std::move(inner)), timeoutMs_(timeoutMs) {}

    long takeConnection() override { return inner_->takeConnection(); }
    long openPort(long index) override { return inner_->openPort(index); }
    // This call has no timeout parameter, so the fixed timeout does not reach it.
    long readDeviceInfo(long index, device::DeviceRecord& record, unsigned long* count,
                        uint16_t* status) override {
        return inner_->readDeviceInfo(index, record, count, status);
    }
    long writePackage(long index, const uint8_t* package, unsigned long dataTotal, unsigned long,
                      const device::PercentFn& progress) override {
        return inner_->writePackage(index, package, dataTotal, timeoutMs_, progress);
    }
    // The unnamed last parameter is the caller's timeout, dropped on purpose: a caller passing
    // 3000 through a wrapper made with 10000 gets 10000.
    long readPackage(long index, uint8_t* buffer, unsigned long length, unsigned long* count,
                     uint16_t* status, unsigned long) override {
        return inner_->readPackage(index, buffer, length, count, status, timeoutMs_);
    }
    long sendCommand(long index, long code, unsigned long argument, unsigned long) override {
        return inner_->sendCommand(index, code, argument, timeoutMs_);
    }
    void disconnect(long index) override { inner_->disconnect(index); }
    void setBlockSize(long bytes) override { inner_->setBlockSize(bytes); }

private:
    // The wrapper owns the inner device, which lives exactly as long as the wrapper does.
    std::unique_ptr<device::TerminalDevice> inner_;
    unsigned long timeoutMs_;
};

}  // namespace

std::unique_ptr<device::TerminalDevice> withAnswerTimeout(
    std::unique_ptr<device::TerminalDevice> inner, unsigned timeoutMs) {
    // Zero hands the same device back unwrapped, so a zero timeout is never forced on its calls.
    if (timeoutMs == 0) return inner;
    return std::make_unique<TimedDevice>(std::move(inner), timeoutMs);
}

}  // namespace tavctl
