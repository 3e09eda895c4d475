/*
 * Runs the write sequence's calls over a link and a client session that the object opens and owns
 * itself. takeConnection only hands out an index, openPort then opens the link and starts the
 * session on it, and the data and command calls reach that session through callsOn, which checks
 * the index each time. disconnect closes both and takes the index back, so takeConnection has to
 * come before the next openPort.
 */
#include "native_device.h"

#include "client_session.h"
#include "library_calls.h"
#include "messages.h"
#include "open_link.h"
#include "package_identity.h"
#include "send_plan.h"

namespace device {
namespace {

// The one connection index an object hands out.
constexpr long kConnectionIndex = 1;

// Hands each percent the library reports to the caller's function.
class FunctionPercents : public calls::PercentSink {
public:
    explicit FunctionPercents(const PercentFn& report) : report_(report) {}
    void percent(int value) override {
        // writePackage passes its `progress` on unchecked, so an empty function is skipped here.
        if (report_) report_(value);
    }

private:
    const PercentFn& report_;
};

}  // namespace

// Parsing fills address_ while addressValid_ is being initialized. That works because address_ is
// declared first and so is already constructed; with the two members swapped, its own construction
// would come after the parse.
NativeDevice::NativeDevice(const std::string& address)
    : addressValid_(calls::parseLinkAddress(address, calls::AddressForm::Full, address_)),
      blockSize_(proto::client::kDefaultBlockSize) {}

NativeDevice::NativeDevice(const LinkAddress& address)
    : address_(address), addressValid_(true), blockSize_(proto::client::kDefaultBlockSize) {}

NativeDevice::~NativeDevice() {
    closeLink();
    proto::wipeSecret(passphrase_.data(), passphrase_.size());
}

void NativeDevice::setPassphrase(std::string passphrase) {
    // Overwritten before the assignment, which does not clear the old text itself.
    proto::wipeSecret(passphrase_.data(), passphrase_.size());
    passphrase_ = std::move(passphrase);
}

long NativeDevice::takeConnection() {
    closeLink();
    index_ = kConnectionIndex;
    return index_;
}

long NativeDevice::openPort(long index) {
    // Without the test for 0, an index of 0 would match index_ while no connection is handed out.
    if (index_ == 0 || index != index_) return ZQ_ERR_NOT_OPEN;
    // A repeated call keeps the running session, so a passphrase set in the meantime is proven
    // only once the connection has been closed and opened again.
    if (session_) return ZQ_OK;
    if (!addressValid_) return ZQ_ERR_SETTINGS;
    links::Opened<proto::Link> opened = links::openLink(address_, proto::client::kDefaultTimeoutMs);
    if (opened.result != ZQ_OK) return opened.result;
    link_ = std::move(opened.link);
    session_ = std::make_unique<proto::client::ClientSession>(*link_);
    const long started = calls::startSession(*session_, passphrase_);
    if (started != ZQ_OK) {
        // A session that did not start is dropped before its link, but index_ stays, so the caller
        // can try openPort again with the same index.
        session_.reset();
        link_.reset();
    }
    return started;
}

long NativeDevice::readDeviceInfo(long index, DeviceRecord& record, unsigned long* count,
                                  uint16_t* status) {
    // No timeout is passed in for this read, so the call keeps DataCall's own default.
    calls::DataCall call;
    call.kind = proto::kDataDeviceInfo;
    call.length = sizeof record.bytes;
    call.status = status;
    call.count = count;
    return callsOn(index).readData(call, record.bytes);
}

long NativeDevice::writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                                unsigned long timeout, const PercentFn& progress) {
    uint16_t status = 0;
    calls::DataCall call;
    call.kind = proto::kDataWavePackage;
    call.length = dataTotal;
    call.status = &status;
    call.timeoutMs = timeout;
    FunctionPercents percents(progress);
    return callsOn(index).writeData(call, package, &percents);
}

long NativeDevice::readPackage(long index, uint8_t* buffer, unsigned long length,
                               unsigned long* count, uint16_t* status, unsigned long timeout) {
    calls::DataCall call;
    call.kind = proto::kDataWavePackage;
    call.length = length;
    call.status = status;
    call.count = count;
    call.timeoutMs = timeout;
    return callsOn(index).readData(call, buffer);
}

long NativeDevice::readPackageIdentity(long index, proto::PackageIdentity& identity,
                                       uint16_t* status, unsigned long timeout) {
    uint8_t wire[proto::kPackageIdentitySize];
    calls::DataCall call;
    call.kind = proto::kDataPackageIdentity;
    call.length = sizeof wire;
    call.status = status;
    call.timeoutMs = timeout;
    const long result = callsOn(index).readData(call, wire);
    // `wire` starts uninitialized and is decoded only after a successful read.
    if (result == ZQ_OK) identity = proto::decodeIdentity(wire);
    return result;
}

long NativeDevice::sendCommand(long index, long code, unsigned long argument,
                               unsigned long timeout) {
    uint16_t status = 0;
    return callsOn(index).sendCommand(code, argument, &status, timeout);
}

void NativeDevice::disconnect(long index) {
    if (index_ == 0 || index != index_) return;
    closeLink();
}

calls::LibraryCalls NativeDevice::callsOn(long index) const {
    // After takeConnection but before openPort, index 1 matches and session_ is still null, so the
    // calls get no session, just as with a wrong index. blockSize_ is read anew here, so
    // setBlockSize counts from the next call on.
    proto::client::ClientSession* open = index_ != 0 && index == index_ ? session_.get() : nullptr;
    return calls::LibraryCalls({open, ZQ_ERR_NOT_OPEN}, blockSize_);
}

// The session goes before the link it runs on.
void NativeDevice::closeLink() {
    // Also runs with nothing open, from the destructor or a first takeConnection; the resets then
    // do nothing.
    if (session_) calls::closeSession(*session_);
    session_.reset();
    link_.reset();
    index_ = 0;
}

}  // namespace device
