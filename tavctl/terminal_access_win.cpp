// The Windows terminal access: the device access library, pointed at one
// terminal by a settings file of its own in the temporary folder, so that
// the link settings of the dialog ("Morvandel.ini") stay untouched.
#include <windows.h>

#include <string>

#include "ZQViaDev.h"
#include "terminal_access.h"
#include "wave_package.h"

namespace tavctl {
namespace {

// A fresh file in the temporary folder, removed when the object goes.
class TempSettingsFile {
public:
    // A constructor that fails leaves path_ empty; LibraryAccess::open tests for that before it
    // writes any settings.
    TempSettingsFile() {
        char folder[MAX_PATH];
        char file[MAX_PATH];
        const DWORD length = GetTempPathA(sizeof folder, folder);
        // GetTempPathA returns the size it needs when the buffer is too small, so a length at or
        // above the buffer size means folder was not filled.
        if (length == 0 || length >= sizeof folder) return;
        // The 0 makes Windows pick a unique name and create the file, which keeps parallel runs
        // from sharing one.
        if (GetTempFileNameA(folder, "tav", 0, file) == 0) return;
        path_ = file;
    }
    ~TempSettingsFile() {
        if (!path_.empty()) DeleteFileA(path_.c_str());
    }
    // Not copyable, because two owners of one path would each delete the file, the first while the
    // other still uses it.
    TempSettingsFile(const TempSettingsFile&) = delete;
    TempSettingsFile& operator=(const TempSettingsFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Writes the keys for one kind of link into the [COMM] section: host and port for TCP, port number
// and baud rate for serial.
void writeLinkSettings(const std::string& file, const TerminalAddress& address) {
    const auto put = [&](const char* key, const std::string& value) {
        WritePrivateProfileStringA("COMM", key, value.c_str(), file.c_str());
    };
    if (address.kind == TerminalAddress::Kind::Tcp) {
        put("Link", "tcp");
        put("Host", address.host);
        put("Port", std::to_string(address.port));
    } else {
        put("Link", "serial");
        put("ComPort", std::to_string(address.comPort));
        put("BaudRate", std::to_string(address.baud));
    }
}

// Ties one settings file, one library object and at most one connection together; open must
// succeed before readPackage is called.
class LibraryAccess : public TerminalAccess {
public:
    explicit LibraryAccess(unsigned timeoutMs)
        : device_(settings_.path().c_str()), timeoutMs_(timeoutMs) {}
    ~LibraryAccess() override {
        // index_ stays 0 until a connection is taken, so an object that never got that far
        // disconnects nothing.
        if (index_ > 0) device_.FV_DisConnect(index_);
    }

    long open(const TerminalAddress& address) {
        if (settings_.path().empty()) return ZQ_ERR_SETTINGS;
        // The settings go into the file before the first call on device_ that takes a connection.
        writeLinkSettings(settings_.path(), address);
        const long index = device_.ZQ_ShowComPropertyDlgWindow(
            0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (index <= 0) return index;
        // Stored before the port is opened, so the destructor gives the connection back even when
        // ZQ_OpenCommPort fails.
        index_ = index;
        return device_.ZQ_OpenCommPort(index_);
    }

    AccessResult readPackage(std::vector<uint8_t>& package) override {
        package.assign(wavepkg::kMaxPackage, 0);
        unsigned short status = 0;
        unsigned long count = 0;
        const long result = device_.FV_ReadDataFromZQ(index_, DATA_WAVE_PACKAGE, package.data(),
                                                      wavepkg::kMaxPackage, 0, &status, &count,
                                                      timeoutMs_, nullptr);
        package.resize(result == ZQ_OK ? count : 0);
        return describeResult(result, status);
    }

private:
    // Must stay before device_, which is constructed from its path. In the reverse order of
    // destruction, the file is deleted only after the library object is gone.
    TempSettingsFile settings_;
    CZQViaDev device_;
    unsigned timeoutMs_;
    long index_ = 0;
};

}  // namespace

std::unique_ptr<TerminalAccess> openTerminal(const TerminalAddress& address, unsigned timeoutMs,
                                             AccessResult& result) {
    auto access = std::make_unique<LibraryAccess>(timeoutMs);
    result = describeResult(access->open(address), 0);
    if (!result.ok()) {
        result.reason += " (" + formatTerminalAddress(address) + ")";
        return nullptr;
    }
    return access;
}

}  // namespace tavctl
