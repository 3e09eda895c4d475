/*
 * Takes a terminal's identity from its device record, writes it as two lines of a backup's notes,
 * and reads it back from them for comparison. The known flag tells a real identity from a missing
 * one; callers check it themselves, since identityText and isSameIdentity do not look at it.
 */
#include "terminal_identity.h"

#include <cstdio>

#include "backup_generations.h"

namespace tavctl {
namespace {

// Writing and reading share these keys; with a changed key, backups already written would no
// longer give their identity back.
constexpr char kSerialKey[] = "serial ";
constexpr char kHardwareKey[] = "hardware ";

}  // namespace

TerminalIdentity identityOf(const device::DeviceRecord& record) {
    TerminalIdentity identity;
    identity.known = true;
    identity.serial = record.serialNumber();
    identity.hwRevision = record.hwRevision();
    identity.hwKind = record.hwKind();
    return identity;
}

std::string identityText(const TerminalIdentity& identity) {
    char hardware[48];
    std::snprintf(hardware, sizeof hardware, "hardware 0x%04X kind 0x%04X",
                  static_cast<unsigned>(identity.hwRevision),
                  static_cast<unsigned>(identity.hwKind));
    return "serial " + (identity.serial.empty() ? std::string("(none)") : identity.serial) + ", " +
           hardware;
}

std::string identityLines(const TerminalIdentity& identity) {
    // No lines at all, which identityFromLines turns back into an identity that is not known.
    if (!identity.known) return "";
    char hardware[48];
    std::snprintf(hardware, sizeof hardware, "%s0x%04X 0x%04X\n", kHardwareKey,
                  static_cast<unsigned>(identity.hwRevision),
                  static_cast<unsigned>(identity.hwKind));
    return kSerialKey + identity.serial + "\n" + hardware;
}

TerminalIdentity identityFromLines(const std::string& text) {
    TerminalIdentity identity;
    std::string hardware;
    unsigned revision = 0, kind = 0;
    // Both lines and both numbers are needed. The checks stop at the first that fails, so the
    // serial or the revision may be filled although known is false.
    identity.known = noteValue(text, kSerialKey, identity.serial) &&
                     noteValue(text, kHardwareKey, hardware) &&
                     std::sscanf(hardware.c_str(), "0x%x 0x%x", &revision, &kind) == 2;
    identity.hwRevision = static_cast<uint16_t>(revision);
    identity.hwKind = static_cast<uint16_t>(kind);
    return identity;
}

bool isSameIdentity(const TerminalIdentity& a, const TerminalIdentity& b) {
    return a.serial == b.serial && a.hwRevision == b.hwRevision && a.hwKind == b.hwKind;
}

}  // namespace tavctl
