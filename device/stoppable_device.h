// A device as an operator's stop requests let its calls go out: after the
// first request no package write starts; after the second only the closing
// calls go out (the closing link-state command with a short wait, and the
// disconnect), so that a job between calls ends at once and never commits.
// A call already under way is not cut: the device has no way to.
#pragma once

#include <functional>
#include <memory>

#include "forwarding_device.h"

namespace device {

// The longest a closing link-state call waits after the second request.
constexpr unsigned long kCutClosingTimeoutMs = 1000;

class StoppableDevice : public ForwardingDevice {
public:
    enum class Stop {
        None,
        BeforeWrite,  // the package write was not started after the first request
        Cut,          // a call was not made after the second request
    };

    // How many times the operator has asked to stop so far (Ctrl-C presses).
    using StopRequests = std::function<int()>;

    // `closingArgument`: the link-state argument that hands the terminal back
    // after a write, the one command still sent after the second request.
    StoppableDevice(std::unique_ptr<TerminalDevice> inner, StopRequests requests,
                    unsigned long closingArgument);

    // What the stop requests have kept from the terminal so far.
    Stop stop() const { return stop_; }

    long takeConnection() override;
    long openPort(long index) override;
    long readDeviceInfo(long index, DeviceRecord& record, unsigned long* count,
                        uint16_t* status) override;
    long writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                      unsigned long timeout, const PercentFn& progress) override;
    long readPackage(long index, uint8_t* buffer, unsigned long length, unsigned long* count,
                     uint16_t* status, unsigned long timeout) override;
    long readPackageIdentity(long index, proto::PackageIdentity& identity, uint16_t* status,
                             unsigned long timeout) override;
    long sendCommand(long index, long code, unsigned long argument, unsigned long timeout) override;

private:
    // True, noted as a cut, when the second request has come.
    bool cut();

    StopRequests requests_;
    unsigned long closingArgument_;
    Stop stop_ = Stop::None;
};

}  // namespace device
