// Which terminal a backup was taken of: its serial number and hardware from
// its device record, kept in the backup's backup.txt, so that a backup is
// not put back into another terminal by mistake (two package.bin files
// swapped by hand, a terminals file whose names moved).
#pragma once

#include <cstdint>
#include <string>

#include "device_record.h"

namespace tavctl {

struct TerminalIdentity {
    bool known = false;  // false: a backup from before identities were kept
    std::string serial;
    uint16_t hwRevision = 0;
    uint16_t hwKind = 0;
};

TerminalIdentity identityOf(const device::DeviceRecord& record);

// "serial TS00000001, hardware 0x0102 kind 0x0101"
std::string identityText(const TerminalIdentity& identity);

// The lines of backup.txt that keep it, and the identity they give back
// (not known when they are not there).
std::string identityLines(const TerminalIdentity& identity);
TerminalIdentity identityFromLines(const std::string& text);

// One terminal: the same serial number and hardware.
bool isSameIdentity(const TerminalIdentity& a, const TerminalIdentity& b);

}  // namespace tavctl
