// A write job's device that plans its write: it keeps the device record the
// write sequence reads and, when the package write comes, first asks the
// terminal on the same connection which package it holds (one identity
// read, where the record states it, package_identity.h) unless a backup
// read has just told that. The plan (write_plan.h) goes to the job's board
// before a byte is sent, and to the report: what went over the line, and
// whether the terminal held the package already. A terminal that does not
// say what it holds is written as ever, without a plan.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "forwarding_device.h"
#include "terminal_facts.h"

namespace tavctl {

class PlanningDevice : public device::ForwardingDevice {
public:
    using PlanFn = std::function<void(const WritePlan& plan)>;

    // `held`: what the terminal holds, when a backup read just now told it.
    PlanningDevice(std::unique_ptr<device::TerminalDevice> inner,
                   const std::vector<uint8_t>& package, std::optional<proto::PackageIdentity> held,
                   unsigned identityTimeoutMs, PlanFn planned);

    long readDeviceInfo(long index, device::DeviceRecord& record, unsigned long* count,
                        uint16_t* status) override;
    long writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                      unsigned long timeout, const device::PercentFn& progress) override;

    // What it learnt: the terminal's record and, when it planned, what it
    // held and the plan; nothing before a record was read.
    const std::optional<TerminalFacts>& facts() const { return facts_; }

private:
    void plan(long index);

    const std::vector<uint8_t>& package_;
    std::optional<proto::PackageIdentity> knownHeld_;
    unsigned identityTimeoutMs_;
    PlanFn planned_;
    std::optional<TerminalFacts> facts_;
    device::DeviceRecord record_;
};

}  // namespace tavctl
