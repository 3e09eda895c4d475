/*
 * Passes a write job's calls on to the inner device and fits the planning in between. A record
 * read that succeeds fills the facts; the package write then compares what the terminal holds with
 * the package to be sent, hands the plan to the callback and forwards the write with its arguments
 * unchanged. Without a successful record read before it, the write goes out unplanned.
 */
#include "planning_device.h"

#include "zq_result.h"

namespace tavctl {

// The package is held by reference, so the caller's vector must outlive this device.
PlanningDevice::PlanningDevice(std::unique_ptr<device::TerminalDevice> inner,
                               const std::vector<uint8_t>& package,
                               std::optional<proto::PackageIdentity> held,
                               unsigned identityTimeoutMs, PlanFn planned)
    : ForwardingDevice(std::move(inner)),
      package_(package),
      knownHeld_(std::move(held)),
      identityTimeoutMs_(identityTimeoutMs),
      planned_(std::move(planned)) {}

long PlanningDevice::readDeviceInfo(long index, device::DeviceRecord& record, unsigned long* count,
                                    uint16_t* status) {
    const long result = ForwardingDevice::readDeviceInfo(index, record, count, status);
    if (result == ZQ_OK) {
        record_ = record;
        facts_ = factsOf(record);
    }
    return result;
}

long PlanningDevice::writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                                  unsigned long timeout, const device::PercentFn& progress) {
    plan(index);
    return ForwardingDevice::writePackage(index, package, dataTotal, timeout, progress);
}

// An identity read that fails leaves the write unplanned: the write itself
// then meets whatever made it fail.
void PlanningDevice::plan(long index) {
    if (!facts_) return;
    std::optional<proto::PackageIdentity> held = knownHeld_;
    // What a backup read told is taken as it is and saves the identity read.
    if (!held && record_.statesIdentityRead()) {
        proto::PackageIdentity identity;
        uint16_t status = 0;
        if (ForwardingDevice::readPackageIdentity(index, identity, &status, identityTimeoutMs_) ==
            ZQ_OK) {
            held = identity;
        }
    }
    if (!held) return;
    facts_->held = held;
    facts_->plan = planWrite(*held, package_, facts_->offerFeatures);
    if (planned_) planned_(*facts_->plan);
}

}  // namespace tavctl
