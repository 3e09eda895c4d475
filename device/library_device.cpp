/*
 * Turns each device call of the write sequence into a call on the one CZQViaDev object it refers
 * to, and hands the library's result codes back as they are. The information record, the package
 * and the package identity share one library read call, told apart by a data code. No connection
 * state is kept here: the index from takeConnection goes back to the library with the later calls.
 */
#include "library_device.h"

#include "progress_relay.h"

// The library fills the record as raw bytes of this size, so a layout that differs stops the build
// here.
static_assert(sizeof(device::DeviceRecord) == sizeof(DeviceInfo), "one information record");
static_assert(sizeof(WavePackageIdentity) == proto::kPackageIdentitySize, "one package identity");

long LibraryDevice::takeConnection() {
    if (!link_.empty()) return dev_.ZQ_TakeConnection(link_.c_str());
    return dev_.ZQ_ShowComPropertyDlgWindow(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
}

long LibraryDevice::openPort(long index) { return dev_.ZQ_OpenCommPort(index); }

long LibraryDevice::readDeviceInfo(long index, device::DeviceRecord& record, unsigned long* count,
                                   uint16_t* status) {
    // The library writes into a local word, so a caller may pass a null `status`; the word is
    // copied out even when the read failed.
    unsigned short word = 0;
    const long result = dev_.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, record.bytes,
                                               sizeof record.bytes, 0, &word, count, 0, nullptr);
    if (status) *status = word;
    return result;
}

long LibraryDevice::writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                                 unsigned long timeout, const device::PercentFn& progress) {
    unsigned short status = 0;
    // With a window given, the relay gets an empty function and makes none of its own. It is a
    // local, so its window lasts until the library call has returned.
    const ProgressRelay relay(window_ != nullptr ? device::PercentFn() : progress);
    const HWND window = window_ != nullptr ? window_ : relay.window();
    // The library reads the buffer only; its signature predates const.
    return dev_.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, const_cast<uint8_t*>(package), dataTotal,
                                 0, &status, nullptr, timeout, window);
}

long LibraryDevice::readPackage(long index, uint8_t* buffer, unsigned long length,
                                unsigned long* count, uint16_t* status, unsigned long timeout) {
    unsigned short word = 0;
    const long result = dev_.FV_ReadDataFromZQ(index, DATA_WAVE_PACKAGE, buffer, length, 0, &word,
                                               count, timeout, nullptr);
    if (status) *status = word;
    return result;
}

long LibraryDevice::readPackageIdentity(long index, proto::PackageIdentity& identity,
                                        uint16_t* status, unsigned long timeout) {
    WavePackageIdentity wire{};
    unsigned short word = 0;
    const long result = dev_.FV_ReadDataFromZQ(index, DATA_PACKAGE_IDENTITY, &wire, sizeof wire, 0,
                                               &word, nullptr, timeout, nullptr);
    if (status) *status = word;
    // On any other result the caller's `identity` stays as it was.
    if (result == ZQ_OK) identity = proto::decodeIdentity(reinterpret_cast<const uint8_t*>(&wire));
    return result;
}

long LibraryDevice::sendCommand(long index, long code, unsigned long argument,
                                unsigned long timeout) {
    unsigned short status = 0;
    return dev_.FV_SendCommandToZQ(index, code, argument, &status, nullptr, timeout);
}

void LibraryDevice::disconnect(long index) { dev_.FV_DisConnect(index); }

void LibraryDevice::setBlockSize(long bytes) { dev_.m_blockSize = bytes; }
