/*
 * Runs the library against a termsim process, the two tied together by a settings file named after
 * the running test. The fixture deletes that file before and after the test; starting termsim
 * writes its TCP port there, or the COM port and baud rate of a serial line, and the library
 * object is built on the same file name. A test therefore starts termsim first and opens a
 * connection afterwards. Other helpers build packages, put results into words and record the
 * progress messages a window receives.
 */
#include "test_support.h"

#include <algorithm>
#include <array>
#include <memory>

#include "comm_settings.h"
#include "package_maker.h"
#include "wave_package.h"

namespace zqtest {
namespace {

constexpr char kWindowClass[] = "ZqViaDevTestProgress";

}  // namespace

std::vector<uint8_t> makePackage(const std::vector<uint16_t>& blockLengths) {
    // Lengths not given stay 0 and those past the sixth are dropped: {500} becomes 500, 0, 0, 0,
    // 0, 0.
    std::array<uint16_t, 6> lengths{};
    std::copy_n(blockLengths.begin(), std::min(blockLengths.size(), lengths.size()),
                lengths.begin());
    return fixture::makePackage(lengths);
}

// The bytes after the header. The package must be at least as long as the header, or the unsigned
// subtraction wraps around.
unsigned long dataTotal(const std::vector<uint8_t>& package) {
    return static_cast<unsigned long>(package.size() - proto::wavepkg::kHeaderSize);
}

std::string describe(long result) {
    return std::to_string(result) + " (" + ZQ_ResultText(result) + ")";
}

std::string testSettingsFile() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "ZqTest";
    // Gives each test its own file, such as ZqTest-SettingsDialogTest-SpeaksTheUserLanguage.ini;
    // outside a running test it is plain ZqTest.ini.
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    // Parameterized tests have a '/' in their names, which would otherwise be taken for a
    // directory.
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':') c = '_';
    }
    return name + ".ini";
}

uint64_t nowMs() { return GetTickCount64(); }

ProgressWindow::ProgressWindow() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExA(&windowClass);  // fails harmlessly when already registered
    // `this` reaches windowProc as lpCreateParams of WM_NCCREATE.
    window_ = CreateWindowExA(0, kWindowClass, "progress", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, GetModuleHandleA(nullptr), this);
}

ProgressWindow::~ProgressWindow() {
    // Windows lets only the thread that created a window destroy it, so the object must end on the
    // thread it was made on.
    if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK ProgressWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null for messages that arrive before WM_NCCREATE; those go to the default procedure.
    auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_WAVE_PROGRESS && self) {
        const int percent = static_cast<int>(wParam);
        // Recorded before the callback runs, so the callback already finds this percentage in the
        // list.
        self->percents_.push_back(percent);
        if (self->onProgress) self->onProgress(percent);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

DeviceTest::DeviceTest() : settingsFile_(testSettingsFile()), dev_(settingsFile_.c_str()) {
    // Clears what a run that broke off may have left, so that the test starts from the defaults.
    termsim_fixture::removeSettingsFile(settingsFile_);
}

DeviceTest::~DeviceTest() {
    // termsim goes before the serial line, whose terminal end it may be using.
    termsim_.reset();
    line_.reset();
    termsim_fixture::removeSettingsFile(settingsFile_);
}

void DeviceTest::startTermsim(const std::vector<std::string>& arguments) {
    std::string error;
    termsim_ = termsim_fixture::TermsimProcess::start(arguments, error);
    // Leaves only this function, so callers have to check `termsim_` themselves before using it.
    ASSERT_TRUE(termsim_) << error;
    // A serial termsim listens on no port; the test sets the serial keys itself.
    if (termsim_->port() != 0) termsim_fixture::writeTcpSettings(settingsFile_, termsim_->port());
}

// Returns the termsim arguments for the line's terminal end, or none on failure: ASSERT can't be
// used in a function that returns a value. The pair is kept in `line_` because it must outlive
// this call.
std::vector<std::string> DeviceTest::openSerialLine() {
    std::string error;
    line_ = std::make_unique<termsim_fixture::SerialPair>(error);
    EXPECT_TRUE(line_->valid()) << error;
    if (!line_->valid()) return {};
    return {"--serial", line_->terminalEnd(), "--baud", std::to_string(kTestBaudRate)};
}

void DeviceTest::startTermsimOn(fixture::LinkKind kind, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = arguments;
    if (kind == fixture::LinkKind::Serial) {
        // The line has to exist before termsim starts, since its name goes on the command line.
        const std::vector<std::string> serial = openSerialLine();
        ASSERT_FALSE(serial.empty());
        all.insert(all.end(), serial.begin(), serial.end());
    }
    startTermsim(all);
    if (kind == fixture::LinkKind::Serial && termsim_) {
        termsim_fixture::writeSerialSettings(settingsFile_, line_->comPort(), kTestBaudRate);
    }
}

// Passes 0 where runDialog passes 1, and needs no script to answer a dialog. A result of 1 or more
// is a connection index; anything lower is described as a result code.
long DeviceTest::takeIndex() {
    return dev_.ZQ_ShowComPropertyDlgWindow(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
}

long DeviceTest::openConnection() {
    const long index = takeIndex();
    EXPECT_GE(index, 1) << describe(index);
    const long opened = dev_.ZQ_OpenCommPort(index);
    EXPECT_EQ(ZQ_OK, opened) << describe(opened);
    // Returned even when opening failed; the failure is already recorded by then.
    return index;
}

long DeviceTest::readDeviceInfo(long index, DeviceInfo& info, unsigned short* status,
                                unsigned long timeoutMs) {
    return dev_.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, &info, 48, 0, status, nullptr, timeoutMs,
                                  nullptr);
}

long DeviceTest::writePackage(long index, const std::vector<uint8_t>& package, HWND window,
                              unsigned long timeoutMs) {
    unsigned short status = 0;
    // A copy, because the library is handed a pointer to writable bytes and `package` is const.
    std::vector<uint8_t> buffer = package;
    return dev_.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, buffer.data(), dataTotal(package), 0,
                                 &status, nullptr, timeoutMs, window);
}

long DeviceTest::command(long index, long code, unsigned long argument, unsigned long timeoutMs,
                         unsigned short* status) {
    unsigned short ignored = 0;
    return dev_.FV_SendCommandToZQ(index, code, argument, status ? status : &ignored, nullptr,
                                   timeoutMs);
}

std::vector<std::string> DeviceTest::requests(const std::string& op,
                                              const std::string& also) const {
    std::vector<std::string> found;
    if (!termsim_) return found;
    for (const std::string& line : termsim_->requestLines()) {
        // The closing quote is part of the match, so "write" doesn't also find a longer name that
        // begins with it.
        if (line.find("\"op\":\"" + op + "\"") == std::string::npos) continue;
        if (!also.empty() && line.find(also) == std::string::npos) continue;
        found.push_back(line);
    }
    return found;
}

}  // namespace zqtest
