/*
 * Adapts the device interface of the write sequence to a CZQViaDev object that it borrows by
 * reference, so that object must outlive the adapter. The index from takeConnection goes into the
 * later calls, and library result codes come back unchanged.
 */
#include "library_device.h"

// readDeviceInfo hands the library the record's raw bytes, so a size mismatch must stop the build.
static_assert(sizeof(device::DeviceRecord) == sizeof(DeviceInfo), "one information record");

long LibraryDevice::takeConnection() {
    return dev_.ZQ_ShowComPropertyDlgWindow(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
}

long LibraryDevice::openPort(long index) { return dev_.ZQ_OpenCommPort(index); }

long LibraryDevice::readDeviceInfo(long index, device::DeviceRecord& record, unsigned long* count) {
    unsigned short status = 0;
    return dev_.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, record.bytes, sizeof record.bytes, 0,
                                  &status, count, 0, nullptr);
}

long LibraryDevice::writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                                 unsigned long timeout, const device::PercentFn&) {
    unsigned short status = 0;
    // The library reads the buffer only; its signature predates const.
    return dev_.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, const_cast<uint8_t*>(package), dataTotal,
                                 0, &status, nullptr, timeout, window_);
}

long LibraryDevice::sendCommand(long index, long code, unsigned long argument,
                                unsigned long timeout) {
    // The status word ends here; the caller learns only the returned code.
    unsigned short status = 0;
    return dev_.FV_SendCommandToZQ(index, code, argument, &status, nullptr, timeout);
}

void LibraryDevice::disconnect(long index) { dev_.FV_DisConnect(index); }

// The size belongs to the shared object, not to an index, so it outlasts disconnect until assigned
// again.
void LibraryDevice::setBlockSize(long bytes) { dev_.m_blockSize = bytes; }
