// The write sequence's device calls on the device access library: one
// CZQViaDev object and where the package write's progress goes. The dialog
// passes its window, to which the library sends WM_WAVE_PROGRESS, and takes
// its link from the library's settings; a console program passes no window
// (the percents then go to the `progress` function of each write) and names
// the link of its terminal itself.
#pragma once

#include <windows.h>

#include <string>

#include "ZQViaDev.h"
#include "terminal_device.h"

class LibraryDevice : public device::TerminalDevice {
public:
    // `link` empty: connections follow the library's settings (section COMM);
    // else "HOST:PORT" or "COMn@BAUD", as ZQ_TakeConnection takes it.
    LibraryDevice(CZQViaDev& dev, HWND progressWindow, std::string link = std::string())
        : dev_(dev), window_(progressWindow), link_(std::move(link)) {}

    long takeConnection() override;
    long openPort(long index) override;
    long readDeviceInfo(long index, device::DeviceRecord& record, unsigned long* count,
                        uint16_t* status) override;
    // With a window, progress goes to it as messages and `progress` is not called.
    long writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                      unsigned long timeout, const device::PercentFn& progress) override;
    long readPackage(long index, uint8_t* buffer, unsigned long length, unsigned long* count,
                     uint16_t* status, unsigned long timeout) override;
    long readPackageIdentity(long index, proto::PackageIdentity& identity, uint16_t* status,
                             unsigned long timeout) override;
    long sendCommand(long index, long code, unsigned long argument, unsigned long timeout) override;
    void disconnect(long index) override;
    void setBlockSize(long bytes) override;

private:
    CZQViaDev& dev_;
    HWND window_;
    std::string link_;
};
