// The device calls of the write sequence on the host: the terminal protocol's
// client session (the code the library runs) over a TCP or serial link of
// its own. One object stands for one library object with one connection
// index at a time; objects for several terminals may run in separate threads.
#pragma once

#include <memory>
#include <string>

#include "library_calls.h"
#include "link.h"
#include "link_address.h"
#include "terminal_device.h"

namespace device {

using LinkAddress = calls::LinkAddress;

class NativeDevice : public TerminalDevice {
public:
    // `address` as a full word (link_address.h), as the library takes it; one
    // that does not parse makes openPort fail with ZQ_ERR_SETTINGS, as the
    // library's settings do.
    explicit NativeDevice(const std::string& address);
    explicit NativeDevice(const LinkAddress& address);
    ~NativeDevice() override;
    NativeDevice(const NativeDevice&) = delete;
    NativeDevice& operator=(const NativeDevice&) = delete;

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
    void disconnect(long index) override;
    void setBlockSize(long bytes) override { blockSize_ = bytes; }

    // The passphrase of the terminal's key, proven at every later openPort
    // (empty: none). Never shown or logged.
    void setPassphrase(std::string passphrase);

    long blockSize() const { return blockSize_; }

private:
    // The library's call rules on connection `index`: ZQ_ERR_NOT_OPEN
    // unless it is the one handed out and open.
    calls::LibraryCalls callsOn(long index) const;
    void closeLink();

    LinkAddress address_;
    bool addressValid_ = false;
    long blockSize_;
    long index_ = 0;  // the connection handed out, 0 when none
    std::unique_ptr<proto::Link> link_;
    std::unique_ptr<proto::client::ClientSession> session_;
    std::string passphrase_;
};

}  // namespace device
