// One terminal's part of "tavctl write": the backup read when asked, then
// the dialog's write sequence over a device object of its own. Jobs share
// nothing but the package (read only) and the progress board, so any
// number may run at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "busy_retry.h"
#include "progress_board.h"
#include "terminal_address.h"
#include "terminal_identity.h"
#include "terminal_report.h"

namespace tavctl {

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
};

// Runs the job for `terminal`, shown as line `line` of `board`. After the
// first Ctrl-C it starts no package write; after the second it makes only
// its closing calls.
TerminalReport writeTerminal(const TerminalAddress& terminal, const WriteJob& job,
                             ProgressBoard& board, size_t line);

// The report of a job the second Ctrl-C left behind in a call, from the
// last stage its line of the board showed.
void reportCutJob(const std::string& lastStage, TerminalReport& report);

}  // namespace tavctl
