// A job's device, as Ctrl-C lets its calls go out: after the first Ctrl-C
// no package write starts; after the second only the closing calls go out
// (the link-state command with a short wait, and the disconnect), so that a
// job between calls ends at once and never commits. A call already under
// way is not cut: the device has no way to.
#pragma once

#include <memory>

#include "forwarding_device.h"

namespace tavctl {

// The longest a closing link-state call waits after the second Ctrl-C.
constexpr unsigned long kCutClosingTimeoutMs = 1000;

class StoppableDevice : public device::ForwardingDevice {
public:
    enum class Stop {
        None,
        BeforeWrite,  // the package write was not started after the first Ctrl-C
        Cut,          // a call was not made after the second Ctrl-C
    };

    explicit StoppableDevice(std::unique_ptr<device::TerminalDevice> inner);

    // What Ctrl-C has kept from the terminal so far.
    Stop stop() const { return stop_; }

    long takeConnection() override;
    long openPort(long index) override;
    long readDeviceInfo(long index, device::DeviceRecord& record, unsigned long* count,
                        uint16_t* status) override;
    long writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                      unsigned long timeout, const device::PercentFn& progress) override;
    long readPackage(long index, uint8_t* buffer, unsigned long length, unsigned long* count,
                     uint16_t* status, unsigned long timeout) override;
    long sendCommand(long index, long code, unsigned long argument, unsigned long timeout) override;

private:
    // True, noted as a cut, when the second Ctrl-C has come.
    bool cut();

    Stop stop_ = Stop::None;
};

}  // namespace tavctl
