// The device access library as the write sequence uses it: one method per
// library call the sequence makes, with the library's arguments and results
// (ZQ_OK, ZQ_ERR_REFUSED for a terminal that answered no, other negative
// values for local failures). The program's implementation goes through
// CZQViaDev; the host's talks the protocol itself over TCP or a serial line.
// An implementation serves one caller at a time; separate objects may run in
// separate threads.
#pragma once

#include <cstdint>
#include <functional>

#include "device_record.h"
#include "package_identity.h"
#include "zq_result.h"

namespace device {

// Whole percents of a package write, rising, 100 once the write is through.
using PercentFn = std::function<void(int percent)>;

class TerminalDevice {
public:
    virtual ~TerminalDevice() = default;

    // ZQ_ShowComPropertyDlgWindow with mode 0: a connection index for the link
    // settings as they are now.
    virtual long takeConnection() = 0;

    // ZQ_OpenCommPort.
    virtual long openPort(long index) = 0;

    // FV_ReadDataFromZQ of the information record (data kind 19, 48 bytes,
    // time-out 0); `count` and `status`, when given, receive the byte count
    // and the terminal's status word (which says why it refused, e.g. busy
    // with another client).
    virtual long readDeviceInfo(long index, DeviceRecord& record, unsigned long* count,
                                uint16_t* status) = 0;

    // FV_WriteDataToZQ of the wave package (data kind 25): `package` holds the
    // whole package, `dataTotal` is its data total T, as the library takes it.
    // Progress goes to `progress` where the implementation has no window of
    // its own to send it to.
    virtual long writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                              unsigned long timeout, const PercentFn& progress) = 0;

    // FV_ReadDataFromZQ of the committed wave package (data kind 25) into
    // `buffer` of `length` bytes; `count` receives the package's length (also
    // when the buffer is too short for it), `status` the terminal's status word.
    virtual long readPackage(long index, uint8_t* buffer, unsigned long length,
                             unsigned long* count, uint16_t* status, unsigned long timeout) = 0;

    // FV_ReadDataFromZQ of the committed package's identity (the library's
    // kind 26): its length, CRC-32, header and slot digests in one round trip
    // (package_identity.h), from a terminal whose record states that it
    // answers it (DeviceRecord::statesIdentityRead); one from before it
    // refuses it with bad-request. `status` receives the terminal's status word.
    virtual long readPackageIdentity(long index, proto::PackageIdentity& identity, uint16_t* status,
                                     unsigned long timeout) = 0;

    // FV_SendCommandToZQ.
    virtual long sendCommand(long index, long code, unsigned long argument,
                             unsigned long timeout) = 0;

    // FV_DisConnect.
    virtual void disconnect(long index) = 0;

    // The library object's first member: bytes of package data per frame,
    // kept for every later connection of the same object.
    virtual void setBlockSize(long bytes) = 0;
};

}  // namespace device
