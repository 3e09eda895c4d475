// What the library's tests share: a connection to a fresh termsim, wave
// packages, and a hidden window that records the progress messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZQViaDev.h"
#include "link_kind.h"
#include "serial_pair.h"
#include "termsim_process.h"

namespace zqtest {

// A package of six blocks of the given lengths (0: slot absent), filled with
// a pattern that differs per slot and per byte.
std::vector<uint8_t> makePackage(const std::vector<uint16_t>& blockLengths);

// The package's data total T, as the program passes it.
unsigned long dataTotal(const std::vector<uint8_t>& package);

// "-2 (the terminal did not answer in time)" for messages.
std::string describe(long result);

// A settings file name of the running test's own, in the Windows directory.
std::string testSettingsFile();

// Milliseconds since an arbitrary start, for bounds on how long a call took.
uint64_t nowMs();

// The baud rate of the tests' serial links.
constexpr long kTestBaudRate = 115200;

// A hidden top-level window that records WM_WAVE_PROGRESS and may act on it.
class ProgressWindow {
public:
    ProgressWindow();
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    HWND handle() const { return window_; }
    const std::vector<int>& percents() const { return percents_; }
    // Called with each percent, inside the library's call.
    std::function<void(int)> onProgress;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
    std::vector<int> percents_;
};

// A test with its own termsim and settings file, and a CZQViaDev on them.
class DeviceTest : public ::testing::Test {
protected:
    DeviceTest();
    ~DeviceTest() override;

    // Starts termsim with `arguments` and points the settings at it (over TCP).
    void startTermsim(const std::vector<std::string>& arguments = {});
    // Starts termsim with `arguments` on a link of `kind` and points the
    // settings at it: over TCP, or through a pty pair (line_) on a COM port.
    void startTermsimOn(fixture::LinkKind kind, const std::vector<std::string>& arguments = {});
    // Sets up line_ and returns the arguments that put a terminal on its
    // far end; fails the test when the pair cannot be made.
    std::vector<std::string> openSerialLine();
    // Takes a connection index with the settings file as it is now.
    long takeIndex();
    // Takes a connection index and opens it; fails the test when either fails.
    long openConnection();
    // Reads the device information record, 48 bytes as the program asks for it.
    long readDeviceInfo(long index, DeviceInfo& info, unsigned short* status = nullptr,
                        unsigned long timeoutMs = 0);
    long writePackage(long index, const std::vector<uint8_t>& package, HWND window = nullptr,
                      unsigned long timeoutMs = 4000);
    long command(long index, long code, unsigned long argument = 0, unsigned long timeoutMs = 6000,
                 unsigned short* status = nullptr);
    // requests.jsonl lines whose "op" is `op` (and that contain `also`).
    std::vector<std::string> requests(const std::string& op, const std::string& also = "") const;

    const std::string settingsFile_;
    CZQViaDev dev_;
    std::unique_ptr<termsim_fixture::TermsimProcess> termsim_;
    // The serial line of a terminal on a COM port; it goes after the terminal.
    std::unique_ptr<termsim_fixture::SerialPair> line_;
};

}  // namespace zqtest
