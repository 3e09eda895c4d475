// Reading one terminal's committed package into a folder: what "read" does
// for its terminal and "write --backup" for each terminal before writing.
#pragma once

#include <string>
#include <vector>

#include "package_files.h"
#include "terminal_access.h"
#include "terminal_address.h"
#include "terminal_identity.h"
#include "terminal_report.h"

namespace tavctl {

struct ReadOutcome {
    TerminalReport report;
    std::vector<uint8_t> package;  // as it was read, when it was
    std::vector<SavedPrompt> saved;
    int generation = -1;  // a backup's generation (backup_generations.h)
};

// What the read's folder is: a read's own, replaced, or a terminal's
// backups, the newest added.
enum class ReadInto { Folder, Backups };

// The pace a read of `terminal`'s package was held to, for the reason of one
// stopped behind it: "each piece due within the time-out plus ...".
std::string readPaceText(const TerminalAddress& terminal);

// The package `terminal` holds, read over `device` (nothing open yet); the
// stage that failed ("connect", "read") in `stage`. With `identity`, its
// device record is read first for it (left not known when that fails).
AccessResult readCommittedPackage(device::TerminalDevice& device, const TerminalAddress& terminal,
                                  unsigned timeoutMs, std::vector<uint8_t>& package,
                                  std::string& stage, TerminalIdentity* identity = nullptr);

// Reads the package of `terminal` and saves it into `folder`; the report
// says "read" or the stage that failed ("connect", "read", "save"). A
// terminal busy with another client is asked again for `busyWaitMs`.
ReadOutcome readTerminal(const TerminalAddress& terminal, unsigned timeoutMs,
                         const std::string& folder, unsigned busyWaitMs,
                         ReadInto into = ReadInto::Folder);

}  // namespace tavctl
