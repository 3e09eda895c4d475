// The device calls tavctl makes on a terminal of the site: the write
// sequence's device interface, as the dialog uses it, over the platform's
// device for the terminal's link (link_device.h) with the run's key; and
// what their outcomes mean for the operator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "terminal_address.h"
#include "terminal_device.h"

namespace tavctl {

// A call's outcome: the library's result code (ZQ_OK for success), the
// terminal's status word when it answered, and a text for the operator.
struct AccessResult {
    long result = 0;
    uint16_t status = 0;
    std::string reason;

    bool ok() const;
};

// A device object of its own for `address`, with nothing open yet. Each job
// takes its own, so any number may run at once in separate threads.
std::unique_ptr<device::TerminalDevice> deviceFor(const TerminalAddress& address);

// "refused by the terminal (bad-request)", "no answer within the time-out", ...
AccessResult describeResult(long result, uint16_t status);

// Why a connection to `address` could not be taken or opened.
std::string connectFailure(const TerminalAddress& address, long result);

}  // namespace tavctl
