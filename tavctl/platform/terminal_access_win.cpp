// The Windows device: a device access library object of its own per
// terminal, its connections taken for the terminal's link rather than the
// dialog's settings. The settings file is the dialog's, for its Trace key
// only; nothing is written to it.
#include <windows.h>

#include "ZQViaDev.h"
#include "library_device.h"
#include "terminal_access.h"

namespace tavctl {
namespace {

constexpr char kSettingsFile[] = "Morvandel.ini";

// The library object comes first so that it is there before the device
// calls that go to it, and goes after them.
struct LibraryObject {
    CZQViaDev library{kSettingsFile};
};

class TerminalLibraryDevice : private LibraryObject, public LibraryDevice {
public:
    explicit TerminalLibraryDevice(const TerminalAddress& address)
        : LibraryDevice(library, nullptr, formatTerminalAddress(address)) {}
};

}  // namespace

std::unique_ptr<device::TerminalDevice> deviceFor(const TerminalAddress& address) {
    return std::make_unique<TerminalLibraryDevice>(address);
}

}  // namespace tavctl
