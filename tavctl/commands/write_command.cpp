// tavctl write: one package, built once by the dialog's builder, written to
// many terminals by the dialog's write sequence, N at a time.
#include "command.h"
#include "job_command.h"
#include "only_failed.h"
#include "path_package.h"
#include "report_file.h"
#include "terminal_name.h"
#include "terminal_probe.h"
#include "write_refusal.h"

namespace tavctl {
namespace {

// The wait after a second Ctrl-C stands in the help as plain words, not as a placeholder that
// terminalCommandHelp could fill. The build therefore stops here when the constant moves away from
// 3000 ms, until the text is changed with it.
static_assert(kSecondCtrlCWaitMs == 3000, "write --help says \"within 3 seconds\"");

// Settings of one write run; the terminals, the dry run, the report and the like come from
// RolloutLine. runWrite reads them and copies what a terminal's job needs into a WriteJob, so a
// new setting has no effect on the jobs until it is copied there too.
struct WriteSettings : RolloutLine {
    // Stays empty when no backup is asked for, and goes as it is into the job's backupRoot.
    std::string backup;  // --backup DIR
    // Used only by refusePrompts, before a job exists. The jobs carry no trace of it, so a forced
    // package is handed to the terminals like another.
    bool force = false;
    // operands: the six prompts in slot order
};

// Only the %...% figures follow their constants. Others are typed in, such as the 786432 bytes of
// a prompt, the 64 letters of a name or the 10 generations kept, and have to be changed by hand
// together with the code that sets them. As in the status help, the %KEY-FILE% line is replaced as
// a whole, line break included, and a closing bracket directly followed by a double quote would
// end the literal.
const char kWriteHelp[] =
    R"(Usage: tavctl write (--terminal TERMINAL... | --terminals FILE) [--play]
                    [--jobs N] [--backup DIR] [--busy-wait MS] [--timeout MS]
                    [--verify[=full]] [--force] [--dry-run] [--json]
                    [--report FILE] [--only-failed REPORT] [--key-file FILE]
                    PROMPT x6

Builds the wave package of the six prompts once, with the dialog's own
builder, and writes it to every terminal with the dialog's "Write": the
same calls, checks and block size (512-byte frames for the terminals that
need them). Give the prompts in slot order: Pass Error, FP Error, Verify OK,
Reverify, Card Error, Bell.

Nothing is written, and no terminal is touched, when a prompt is one
  - the dialog refuses (empty, unreadable, longer than 786432 bytes), or
  - the terminal would not play as chosen: "tavctl check" flags it format
    (not 8000 Hz 8-bit unsigned mono PCM: noise), no-tag (silence), cut
    (longer than 8.19 s) or short (ends before its data: zeros).
Standard error then has a line per such prompt with its slot, file and what
to do; "tavctl convert" makes a prompt the terminal plays right. --force
writes the flagged prompts anyway, as the dialog would.

TERMINAL is HOST[:PORT] (PORT 7420 by default), COMn[@BAUD] on Windows or
/PATH[@BAUD] elsewhere, as for "tavctl read". FILE holds one terminal a
line, its address and an optional name, '#' starting a comment:
    # hall
    10.0.0.21:7420     gate-1
    10.0.0.22          "front gate"
    /dev/ttyUSB0@9600  canteen
A terminal without a name is named after its address (COM3@9600 is
"COM3-9600"). A name, which also names the backup folder, holds up to 64
letters A to Z, digits, spaces (then in double quotes), '.', '_' and '-';
it neither starts nor ends with '.' or a space and is no Windows device name
(CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9). Two names only case apart,
or one address given twice, also as two host names of one address
("127.0.0.1" and "localhost"; the hosts are looked up for at most 3 s),
are refused. FILE is UTF-8 text of at most
1 MiB; save it as UTF-8, not UTF-16. A FILE whose name ends in ".csv" is
read as a spreadsheet's CSV export: its first row names the columns,
"address" and optionally "name", in any order (others, such as a location,
are ignored), with commas or semicolons between the fields; errors name the
row.

Options:
  --terminal TERMINAL  a terminal to write (repeatable)
  --terminals FILE     the terminals of FILE, in its order
  --play               have each terminal play its prompts once committed
  --jobs N             terminals written at the same time, %jobs.least% to %jobs.most% (default %jobs.default%)
  --backup DIR         before writing, read each terminal's package into
                       DIR/NAME/ as "tavctl read" saves it, within the bound
                       "tavctl read --help" states for its default
                       time-out; the backup that DIR/NAME/ held before is
                       kept beside it as DIR/NAME@G/, G its generation
                       (each backup says its own in backup.txt), so that a
                       retry never writes over the backup of the prompts
                       the customer had; the 10 latest generations of a
                       terminal are kept and a new backup removes older
                       ones; a terminal whose backup fails is not written
                       and its backups stay as they were; "tavctl restore"
                       writes a backup back
  --busy-wait MS       how long a terminal busy with another client is asked
                       again, %busy-wait.least% to %busy-wait.most% ms (default %busy-wait.default%); then it is
                       reported "busy with another client"
  --timeout MS         the longest wait for each answer of a terminal, %timeout.least% to
                       %timeout.most% ms, for every call of the write, the backup
                       and the read-back; without it the write waits as the
                       dialog does (up to 15 s to close a silent link) and
                       the reads %read-timeout.default% ms; the information read keeps its 3 s
  --verify[=full]      after the commit, ask the terminal which package it
                       holds (one round trip; a terminal from before that
                       question has its package read back whole) and hold it
                       against the package written; =full always reads the
                       package back and compares it byte for byte; a
                       terminal holding other bytes, or whose package cannot
                       be read back, is "committed, not verified" (stage
                       "verify"), counted apart
  --force              write prompts that check flags (format, no-tag, cut,
                       short), as the dialog would
  --dry-run            do everything short of writing: check the prompts,
                       build the package, open each terminal and read its
                       information (hardware revision, wave support, busy)
                       and which package it holds, then close it; no backup
                       is read, nothing changes; each ready terminal's line
                       says which prompts a write would send it and how many
                       bytes ("writes FP Error: 12.3 kB, about 1.1 s on its
                       line"; "holds this package already"), its round trip
                       and about how long its backup, write and read-back
                       will take on its line, and warns where its reads come
                       too slowly for the pace a read must keep
  --json               the report as one JSON document on standard output
  --report FILE        also save the run's record in FILE, whole, when the
                       run ends (also after a failure or Ctrl-C): the UTC
                       date and time, tavctl's version, the terminals file,
                       each prompt's file, size and SHA-256, the package's
                       size and SHA-256, and per terminal its report and
                       backup folder; JSON when FILE ends in ".json", a
                       page for a browser to show and print when it ends
                       in ".html" (self-contained, with each prompt's
                       waveform), else text for people
%KEY-FILE%
  --only-failed REPORT write only those of the terminals given that the
                       JSON report of an earlier write (--report NAME.json,
                       or its --json output) does not show committed (or,
                       after --verify, verified: a terminal committed but
                       not verified is written again, and its backup is a
                       new generation), matching them by name; each keeps
                       in this run's report the undo generation REPORT gave
                       it; a terminal given that REPORT does not hold is an
                       error (the report of another site), and when none is
                       left tavctl says so and exits 0

While it runs, standard error shows on a console a board that fits it: a
summary (terminals done, failed, running and waiting; bytes written; time
elapsed and an estimate of the time left) over a line per running terminal,
redrawn as they move on and as the console is resized; each terminal's
outcome stays above it. Elsewhere (a pipe, a file, TERM=dumb) it has one
line per stage. At the end standard output has a report line per
terminal: "committed" with the bytes that went over the line (only the
prompts the terminal lacked, compressed where it takes that) and the
seconds, "unchanged" for a terminal that held the package byte for byte
already (it is written all the same, in three round trips and no prompt,
so that the terminal checks its own copy against the package), or the
stage that failed
(open, link-state, information, hardware-check, data-check, write,
write-end, backup) and why. A terminal that committed but did not play
(--play) counts as committed; its line says why the play failed
("committed, play failed: ..."). A dry run reports
"ready" with the terminal's hardware and the bytes it holds, or the stage at
which the write would fail (open, for a terminal not reachable or busy;
information; hardware-check; data-check), and ends "N of M terminals ready;
nothing was written".

A reason is said as "tavctl read" says it, the same with or without
--backup ("cannot connect to 10.0.0.21:7420"); what the dialog would show
is quoted: (the dialog shows "Write Error!"). With --verify a terminal
whose package reads back as written is "committed, verified"; one that
holds other bytes, or cannot be read back, is "committed, not verified"
and counted apart ("47 of 50 terminals committed; 1 committed, not
verified"): it took the write, so it is not a terminal that kept its old
package, and its exit status is 1 as for a failure. A terminal whose
write-end got no answer (a silent or broken link after the package went
out) "may have committed" and is counted apart too: check what it holds
with "tavctl read"; --only-failed writes it again.

With --backup, each terminal's report (and --report) names the backup's
generation ("backupGeneration") and the generation that undoes the rollout
("undoGeneration"): the one taken before this rollout first wrote to the
terminal, in this run or in the earlier run --only-failed names.
"tavctl restore --terminals FILE --from DIR --undo REPORT" puts those back.

A failing or vanished terminal does not stop the others. A terminal takes
the new package only at the write's last command: until then it keeps the
package it had, so a terminal whose link drops holds its old package, never
a mix.

Ctrl-C (said on standard error) starts no further write: terminals not
started are reported "not started", a terminal still being backed up or
opened is reported at that stage, and all of them keep their package;
those being written run to the end of their write and close their links,
and their report says what they hold. A second Ctrl-C stops the waiting:
within 3 seconds tavctl reports and ends. A job between two calls then
makes only its closing calls; a call under way is left, and its link
closes as tavctl ends. A terminal that has not received its write-end
keeps its old package; the report says where each job was cut.

When terminals held the package already the count reads "3 changed, 46
unchanged, 1 failed" (JSON: "committed", "unchanged", "failed").

Exit status: 0 when every terminal committed or was unchanged (in a dry
run: is ready), 1 when any did not, 2 on a usage error (a refused prompt or
an empty value, --backup "", included).

On Windows tavctl.exe goes through ZQViaDev.dll, like the dialog, with a
library object of its own for each terminal and the link TERMINAL names;
the dialog's link settings are not used or changed (a Trace file set there
receives the frames of every terminal).
)";

// Works in three parts: refuse what can be refused before a terminal is touched, build one package
// and run a job per terminal on it, then report. The order of the refusals matters, since each
// returns early and the later steps count on what the earlier ones proved. The earlier run named
// by --only-failed comes in twice: it narrows the list of terminals at the start and completes the
// record at the end.
int runWrite(const WriteSettings& settings, CommandOutput& output) {
    // Comes first because the steps below take the prompts by their position in the list; with
    // five of them, each one after the gap would land in the wrong slot.
    if (settings.operands.size() != proto::wavepkg::kSlotCount) {
        return usageError(output, "write: give the six prompts in slot order");
    }
    JobOptions options;
    std::string error;
    EarlierRun earlier;
    // keepOnlyFailed works on the list of terminals that readRolloutOptions has just filled, so
    // the two cannot change places. It shortens that list and fills earlier, whose undo
    // generations and carried reports are used after the jobs have run. Either failure leaves its
    // reason in error.
    if (!readRolloutOptions(settings, options, error) ||
        !keepOnlyFailed(settings.onlyFailed, "write", options.terminals, error, &earlier)) {
        return usageError(output, "write: " + error);
    }
    // Collects the refusals of the whole list instead of stopping at the first, so that two bad
    // prompts give two lines in one run. The result of usageError is not used in the loop; the
    // exit status is returned once after it.
    const std::vector<std::string> refused = refusePrompts(settings.operands, settings.force);
    for (const std::string& line : refused) usageError(output, "write: " + line);
    if (!refused.empty()) return kExitUsage;

    // Reached with an empty list when --only-failed finds no terminal left to write, which is a
    // success. It stands after the prompt check, so a refused prompt is still a usage error even
    // if nothing is left to do. No job is run and no record is begun.
    if (options.terminals.empty()) {
        output.out += nothingLeftLine(settings.onlyFailed);
        return kExitOk;
    }

    // Begun only now that no refusal can end the run. It is filled in steps: prompts and package
    // below, then the terminals' reports, which are handed over with it to saveRunReport at the
    // end.
    RunRecord record =
        beginRunRecord("write", settings.dryRun, settings.terminalsFile, settings.onlyFailed);
    // Keeps the order of the operands, so the position of an entry in the record is its slot.
    for (const std::string& prompt : settings.operands) {
        record.prompts.push_back(recordOfFile(prompt));
    }
    // Built once, so the terminals of a run are given the same bytes. It has to live until the
    // last use at the end of the function, since the jobs and the report call hold its address and
    // not a copy.
    const wavebuild::BuiltPackage built = wavebuild::buildPackageFromPaths(settings.operands);
    record.package = recordOf("", built.bytes);
    record.outlines = packageOutlines(built.bytes);
    WriteJob job{};
    job.package = &built.bytes;
    // The length of the data alone, without the header in front of it: a package of 139138 bytes
    // gives 139138 less kHeaderSize. The subtraction is unsigned, so it holds only because a built
    // package is at least as long as its header.
    job.dataTotal = static_cast<int>(built.bytes.size() - proto::wavepkg::kHeaderSize);
    job.play = settings.play;
    job.backupRoot = settings.backup;
    job.busyWaitMs = options.busyWaitMs;
    // The bound of --timeout starts at 1 ms, so 0 cannot be typed and is free to mean that the
    // dialog's own waits apply. The value is passed on as it is and must not be raised to the
    // bound's least.
    job.timeoutMs = options.timeoutMs;
    job.verify = options.verify;
    job.verifyWhole = options.verifyWhole;

    std::vector<TerminalJob> jobs;
    // The job is copied for each terminal, but the copies point to the same package. Whatever
    // should differ between terminals has to be set on the copy; the shared job must be complete
    // before this loop, because later changes to it would reach no terminal.
    for (const TerminalAddress& terminal : options.terminals) jobs.push_back({terminal, job});
    const bool dryRun = settings.dryRun;
    // A dry run differs only in the function run for each terminal. The job itself does not say
    // that it is one: play, backup folder and verify are set as for a real write, so it is up to
    // probeTerminal to leave them undone.
    std::vector<TerminalReport> reports =
        runJobs(jobs, static_cast<size_t>(options.jobs), dryRun ? &probeTerminal : &writeTerminal);
    // A retried terminal is undone to the backup taken before its first write.
    for (TerminalReport& report : reports) {
        // Names are looked up by folderKey, the form the earlier run's map is searched by, not as
        // they were typed. Say gate-1 was backed up as generation 4 before the first try and as 5
        // before this one: the report then names 4 as the one to go back to, because 5 may already
        // hold the new prompts. A terminal without an entry keeps the value its own job gave it.
        // This must be done before the reports are printed or saved.
        const auto undo = earlier.undoGenerations.find(folderKey(report.name));
        if (undo != earlier.undoGenerations.end()) report.undoGeneration = undo->second;
    }
    // Called before the carried reports are added, so the lines, the count and the exit status
    // speak of this run alone. With 50 terminals of which 3 are written again, it prints 3, while
    // the saved record then holds all 50. Adding them sooner would count terminals that this run
    // never touched.
    const int status = reportJobs(reports, {"write", dryRun, &built.bytes}, settings.json, output);
    // The record holds the whole site: the terminals not retried as before.
    reports.insert(reports.end(), earlier.carried.begin(), earlier.carried.end());
    // Has the last word on the exit status: it is given the status of the jobs, and what it
    // returns is what the command ends with.
    return saveRunReport(settings, record, reports, status, output);
}

}  // namespace

// Binds the two options that are the write's own and leaves the others to rolloutOptions, which
// fills the RolloutLine part of the settings. The help is completed here, while the command is
// being made, so runWrite never sees a placeholder.
Command writeCommand() {
    using S = WriteSettings;
    return makeCommand<S>("write",
                          "write six prompts to many terminals, as the dialog's Write does",
                          terminalCommandHelp(kWriteHelp),
                          rolloutOptions<S>({options::text<S>("--backup", &S::backup),
                                             options::flag<S>("--force", &S::force)}),
                          &runWrite);
}

}  // namespace tavctl
