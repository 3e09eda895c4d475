// One terminal's part of "tavctl write": the backup read when asked, then
// the dialog's write sequence over a device object of its own. Jobs share
// nothing but the package (read only) and the progress board, so any
// number may run at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "busy_retry.h"
#include "progress_board.h"
#include "terminal_address.h"
#include "terminal_identity.h"
#include "terminal_report.h"

namespace tavctl {

// Where a job stands, as a second Ctrl-C finds it: the stage a job cut
// there reports ("backup", "open", "write"), or null once the package was
// committed. The job keeps it as it goes; the runner gives each job its own
// and reads it when it leaves a job behind.
using JobStanding = std::atomic<const char*>;

struct WriteJob {
    const std::vector<uint8_t>* package;       // the whole package, header included
    int dataTotal;                             // its data total, as the write takes it
    bool play;                                 // play the prompts after the commit
    std::string backupRoot;                    // "" for no backup; else ROOT/NAME/ per terminal
    unsigned busyWaitMs = kDefaultBusyWaitMs;  // how long a busy terminal is asked again
    unsigned timeoutMs = 0;                    // each answer's wait; 0: the dialog's waits
    bool verify = false;       // after the commit, ask the terminal which package it holds
    bool verifyWhole = false;  // ... by reading its package back whole (--verify=full)
    // restore: the terminal the package was backed up from; another one is
    // refused at "identity" unless `anyTerminal`.
    TerminalIdentity expected;
    bool anyTerminal = false;
    // False for a job that only looks (status): the board counts no bytes of it.
    bool movesPackage = true;
    JobStanding* standing = nullptr;  // null: nobody asks
};

// Runs the job for `terminal`, shown as line `line` of `board`. After the
// first Ctrl-C it starts no package write; after the second it makes only
// its closing calls.
TerminalReport writeTerminal(const TerminalAddress& terminal, const WriteJob& job,
                             ProgressBoard& board, size_t line);

// The report of a job the second Ctrl-C left behind in a call, from where it
// stood (JobStanding).
void reportCutJob(const char* stage, TerminalReport& report);

}  // namespace tavctl
