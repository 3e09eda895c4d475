// The Windows device: a device access library object of its own per
// terminal, its connections taken for the terminal's link rather than the
// dialog's settings. The settings file is the dialog's, for its Trace key
// only; nothing is written to it.
#include <windows.h>

#include "ZQViaDev.h"
#include "library_device.h"
#include "link_device.h"
#include "settings_keys.h"

namespace tavctl {
namespace {

// The library object comes first so that it is there before the device
// calls that go to it, and goes after them.
struct LibraryObject {
    CZQViaDev library{settings::kSettingsFile};
};

// Each connection it takes proves the run's key (--key-file), and only
// that: never the one the dialog stored for the user, so that tavctl.exe
// reaches a terminal as tavctl does on the host.
class TerminalLibraryDevice : private LibraryObject, public LibraryDevice {
public:
    TerminalLibraryDevice(const calls::LinkAddress& link,
                          std::shared_ptr<const std::string> passphrase)
        : LibraryDevice(library, nullptr, calls::formatLinkAddress(link)),
          passphrase_(std::move(passphrase)) {}

    long takeConnection() override {
        const long index = LibraryDevice::takeConnection();
        if (index <= 0) return index;
        const long keyed =
            library.ZQ_SetConnectionKey(index, passphrase_ ? passphrase_->c_str() : "");
        return keyed == ZQ_OK ? index : keyed;
    }

private:
    std::shared_ptr<const std::string> passphrase_;
};

}  // namespace

std::unique_ptr<device::TerminalDevice> deviceForLink(
    const calls::LinkAddress& link, std::shared_ptr<const std::string> passphrase) {
    return std::make_unique<TerminalLibraryDevice>(link, std::move(passphrase));
}

}  // namespace tavctl
