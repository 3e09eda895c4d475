// The write sequence's device calls on the device access library: one
// CZQViaDev object, and the dialog window to which the library reports the
// package write's progress (WM_WAVE_PROGRESS).
#pragma once

#include <windows.h>

#include "ZQViaDev.h"
#include "terminal_device.h"

class LibraryDevice : public device::TerminalDevice {
public:
    LibraryDevice(CZQViaDev& dev, HWND progressWindow) : dev_(dev), window_(progressWindow) {}

    long takeConnection() override;
    long openPort(long index) override;
    long readDeviceInfo(long index, device::DeviceRecord& record, unsigned long* count) override;
    // Progress goes to the window as messages; `progress` is not called.
    long writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                      unsigned long timeout, const device::PercentFn& progress) override;
    long sendCommand(long index, long code, unsigned long argument, unsigned long timeout) override;
    void disconnect(long index) override;
    void setBlockSize(long bytes) override;

private:
    CZQViaDev& dev_;
    HWND window_;
};
