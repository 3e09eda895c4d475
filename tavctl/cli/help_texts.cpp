/*
 * Holds the help of tavctl's check, convert, read, write, restore and status, and the overview of
 * the whole program, as constant character arrays. Some figures in the prose are pinned to the
 * program's constants by static_assert, so changing such a constant stops the build until the
 * texts are looked at; the other figures are plain text and have to be kept in step by hand. The
 * texts lean on each other: restore and status send the reader to write for terminals, waits and
 * progress, so rewording write can change what they promise. A line of the form %NAME% is a place
 * for other text, not words for the reader.
 */
#include "help_texts.h"

#include "busy_retry.h"
#include "job_threads.h"
#include "silence_trim.h"
#include "terminal_waits.h"

namespace tavctl {

// The help texts (and docs/operators.txt) state these figures in words.
static_assert(kSecondCtrlCWaitMs == 3000, "write --help says \"within 3 seconds\"");
// Four texts carry this default in digits: read, write, restore and status each say "default
// 5000", so all four have to change with the constant, although the message names only write.
// restore gives just the default and refers to write for the rest. The figure is in milliseconds,
// so a terminal busy with another client is asked again for 5 seconds before it is reported as
// busy.
static_assert(kDefaultBusyWaitMs == 5000, "write --help says \"default 5000\"");
// The upper end of --busy-wait, 10 minutes (600 s x 1000), stands in the read, write and status
// texts; restore gives no range and points to write. Only the upper end is compared: the 0 in "0
// to 600000 ms" is plain text, so a new lower bound means going through these three texts by hand.
static_assert(kLongestBusyWaitMs == 600000, "write --help says \"0 to 600000 ms\"");
// This limit has the same value as the one above but is a constant of its own, for --timeout, so
// the two can part. write and status print it, both as "1 to 600000 ms"; read describes its
// --timeout by the default alone, and restore refers to write. When this one changes, edit only
// the --timeout paragraphs: a search for 600000 also finds those of --busy-wait, which follow the
// other constant.
static_assert(kLongestTimeoutMs == 600000, "read and write --help say \"600000 ms\"");
// This default is in more places than the digits 3000 show. read and status print "default 3000",
// write says that its reads wait "3000 ms", and read's bounds "3 s + 857 s" and "3 s + 71 s" have
// it as their first term. With a default of 5000 those bounds would become 5 s + 857 s and 5 s +
// 71 s, because the second term depends on the bytes and the line's speed and not on the time-out.
static_assert(kDefaultReadTimeoutMs == 3000, "read and write --help say \"3000\"");
// One assert covers two constants, so a failure does not tell which of them moved; compare both.
// The phrase "1 to 256 (default 8)" stands in the --jobs line of all three texts named, and each
// has to be edited. The least value, 1, is not part of the check. read has no --jobs line because
// it takes exactly one terminal.
static_assert(kMostJobs == 256 && kDefaultJobs == 8,
              "write, restore and status --help say \"1 to 256 (default 8)\"");
// Both thresholds belong to convert's --trim paragraph, which joins them with "or", so the higher
// of the two levels decides. With the loudest word at -5 dB the second gives -45 dB. A noise floor
// of -50 dB puts the first at -38 dB, and the first decides; a floor of -70 dB puts it at -58 dB,
// and the second decides. The paragraph's other figures (0.1 s, 0.2 s, 30 ms and 32.8 s) are not
// compared here and have to be kept right by hand.
static_assert(audio::kTrimThresholdDb == 12 && audio::kTrimBelowWordsDb == 40,
              "convert --help says \"12 dB over the noise floor or 40 dB or more under\"");

// The %COMMANDS% marker fills a line of its own, so a list whose entries end in newlines can
// replace that line, newline included, and leave no empty one. The text is a raw string: quotes
// and line breaks count as typed, but a closing parenthesis directly followed by a double quote
// would end it early, as in the other raw texts here. Exit status 130 is the shells' 128 plus 2,
// the number of SIGINT. It is stated for check and convert alone; the texts of read, write,
// restore and status list only 0, 1 and 2.
const char kOverviewHelp[] =
    R"(Usage: tavctl COMMAND [OPTIONS] [ARGUMENTS]
       tavctl --version

The command-line companion of the Tavrolin dialog for sites with many
terminals. It builds what it sends with the dialog's own rules.

Commands:
%COMMANDS%
Run "tavctl COMMAND --help" for a command's options.

"write" refuses, before it touches any terminal, a prompt that "check"
flags format, no-tag, cut or short (--force writes it anyway, as the dialog
would), and "write --dry-run" opens each terminal and writes nothing.
"restore" writes a folder saved by "read" or "write --backup" back, byte
for byte, also one that holds fewer than six prompts.

Exit status: 0 when everything went well, 1 when a file was flagged or a
terminal's job failed, 2 when the command line is wrong, 130 when Ctrl-C
stopped "check" or "convert". Errors are one line on standard error.
)";

// The flag names in the first column are terms that write, restore and the overview use too, so
// renaming one means editing those texts. They form two groups: format, no-tag, cut and short can
// be written with write's --force, while unreadable and refused cannot. The playing time follows
// from the format, one byte a sample: 65535 / 8000 = 8.19 s. The two size limits act differently:
// a file with 70000 bytes of data is flagged cut and loses the last 4465, whereas a file longer
// than 786432 bytes is not taken at all.
const char kCheckHelp[] =
    R"(Usage: tavctl check [--json] PROMPT...

Tells, for each WAV file, what a terminal gets from it when the dialog (or
tavctl) writes it, and whether that is what the terminal plays. Give the six
prompts in slot order (Pass Error, FP Error, Verify OK, Reverify, Card Error,
Bell) to see them by slot name, or any list of files.

For each file:
  data tag   found or not, and where; the package takes the bytes after the
             first "data" and its 32-bit length, wherever it stands
  sent       the sample bytes sent, after the cut to 65535 bytes, and their
             playing time at 8000 Hz
  format     the rate, bits, channels and encoding its header states

A file is flagged, with a line that says what to do, when:
  unreadable  it cannot be read
  refused     the dialog refuses it: empty, or longer than 786432 bytes
  no-tag      it has no "data" tag: the slot is sent empty
  cut         its data is longer than 65535 bytes (8.19 s): the rest is cut
  short       it ends before the data it states: the rest is sent as zeros
  format      it is not 8000 Hz 8-bit unsigned mono PCM: it plays as noise;
              a file that is no WAV file is named (MP3, M4A, Ogg, FLAC, AIFF)

A file in another format is told to be converted (tavctl convert), with
--fit when the recording itself, by its own header, is longer than a
prompt holds; only a file already in the terminal's format is told to be
shortened.

Options:
  --json      one JSON document on standard output instead of the text

Ctrl-C stops the check between two files, with no report.

Exit status: 0 when no file is flagged, 1 when any is, 2 on a usage error,
130 when Ctrl-C stopped it.
)";

// Several figures follow from others and move with them. An 8000 Hz prompt carries nothing above
// half its rate, hence the 4000 Hz, and a target of -18 LUFS under a ceiling of -1 dBTP leaves the
// 17 dB named for peaks. The length limit applies after --trim: 7 s of words with 3 s of silence
// around them keep 0.1 s in front and 0.2 s after, so the prompt is 7.3 s long and needs no --fit.
// The file names made by --slots are those that read saves, so a change to them touches both
// texts.
const char kConvertHelp[] =
    R"(Usage: tavctl convert [--fit] [--normalize] [--trim] RECORDING PROMPT
       tavctl convert --slots [--fit] [--normalize] [--trim] RECORDING x6 OUTDIR

Makes a prompt the terminal plays right, 8000 Hz 8-bit unsigned mono PCM,
from a recording of 8000 to 192000 Hz:
  WAV      PCM of 8, 16, 24 or 32 bits, 32- or 64-bit float, any number of
           channels, plain or WAVE_FORMAT_EXTENSIBLE; mu-law, A-law, IMA
           or Microsoft ADPCM, MP3; RF64 too
  MP3, M4A (AAC), FLAC, Ogg Vorbis, Opus, AIFF and AIFF-C
Anything else is refused with a line that says what the file is. The
channels are mixed to mono, the rate is lowered with an anti-alias filter
(nothing above 4000 Hz folds back into the prompt), and the samples go to 8
bits with dither. The recording is read and decoded in blocks, so a long
one takes no more memory than a short one.

A prompt holds at most 65535 samples (8.19 s). A longer result is refused
with its length and nothing is written, unless --fit is given.

With --slots, the six recordings in slot order (Pass Error, FP Error,
Verify OK, Reverify, Card Error, Bell) become 1-pass-error.wav to
6-bell.wav in OUTDIR (created when missing), ready for "tavctl write" or
the dialog.

Options:
  --fit        cut a longer result to 65535 samples, fading its last 50 ms
               out, and say so; the recording is read no further than
               the prompt needs
  --normalize  take off DC and rumble below 150 Hz (a small loudspeaker
               plays nothing down there), then bring each prompt to a
               loudness of -18 LUFS (ITU-R BS.1770) with true peaks at
               most -1 dBTP, so that all prompts sound equally loud:
               loud on a small loudspeaker, 29 LU above the 8-bit noise
               floor, with 17 dB up to the ceiling for speech's peaks. A
               click is lowered on its own; a prompt whose peaks keep it
               short of -18 LUFS is reported so.
  --trim       take off the silence or room noise before and after the
               words (in the first 32.8 s), keeping 0.1 s in front and
               0.2 s after; the length limit then applies to what is
               left. Silence is what lies less than 12 dB over the noise
               floor or 40 dB or more under the words' loudest; sound
               shorter than 30 ms (a click) is no word. With --fit,
               reading stops 8.19 s after the prompt's start: the prompt
               is cut there if the sound goes on to it, else it ends 0.2 s
               after the words. A recording with nothing above its noise
               floor is left whole, with a warning
  --slots      convert the six slots at once

Warnings follow a prompt's line, one line each: a recording clipped at
full scale, a prompt quiet enough to sit near the 8-bit noise floor.

A prompt file is written whole or not at all: an earlier file of the same
name stays as it was until the new one is complete. A recording is never
written over: when an output is one of the recordings (by another spelling
of its path or a hard link too), nothing is converted. Each prompt made is
reported on standard output; each failure is one line on standard error.
Ctrl-C stops a conversion at once and writes no prompt.

Exit status: 0 when every prompt was made, 1 when any failed, 2 on a usage
error, 130 when Ctrl-C stopped it.
)";

// The bounds for the largest package come from the pace rule, the time-out plus twice the time its
// frames need on the line. The second term shrinks as the baud rate grows: 857 s at 9600 is 857 x
// 9600 / 115200, about 71 s, at 115200. A change to the frames or to the largest package therefore
// alters both figures, while --timeout 10000 alters only the first term, giving 10 s + 857 s over
// TCP. The file names listed also decide which folder may be replaced, since one holding anything
// else is refused.
const char kReadHelp[] =
    R"(Usage: tavctl read --terminal TERMINAL [--timeout MS] [--busy-wait MS] [--json]
                   [--key-file FILE] OUTDIR

Reads the wave package a terminal has committed and saves it in OUTDIR
(created when missing):
  package.bin        the package exactly as the terminal holds it
  1-pass-error.wav   one playable WAV per slot the package holds (8000 Hz,
  2-fp-error.wav     8-bit unsigned, mono); a slot the package does not hold
  3-verify-ok.wav    has no file, and such a file left in OUTDIR by an
  4-reverify.wav     earlier read is removed
  5-card-error.wav
  6-bell.wav
A terminal that holds no package sends an empty one: package.bin of 18
bytes and no WAV. Nothing on the terminal changes.

OUTDIR is replaced as a whole: the new files are written into
OUTDIR.tavctl-new beside it and take its place only when all are there, so
a failed or interrupted save leaves the earlier files as they were, never a
mix. The next run removes what an interrupted one left beside OUTDIR. A
folder holding anything but these files (notes, other folders) is refused,
so nothing of yours is ever moved or removed.

TERMINAL is one of
  HOST[:PORT]        TCP; PORT defaults to 7420
  COMn[@BAUD]        a serial port on Windows, COM1 to COM256
  /PATH[@BAUD]       a serial device elsewhere, /dev/ttyUSB0
BAUD is a standard rate from 1200 to 921600, 115200 by default.

Options:
  --terminal TERMINAL  the terminal to read (exactly one)
  --timeout MS         the longest wait for each answer of the terminal, in
                       milliseconds (default 3000)
  --busy-wait MS       how long a terminal busy with another client is asked
                       again, 0 to 600000 ms (default 5000); then it is
                       reported "busy with another client"
  --json               the report as one JSON document on standard output
%KEY-FILE%

The read must also keep pace: the piece that takes it through N bytes is
due within the time-out plus twice the time the frames of those N bytes
need on the line (a serial line at its baud rate, TCP at 9600 bit/s, the
slowest line a terminal is reached over, also behind a serial device
server). A slow but steady terminal (a long round trip, a slow line behind
a device server) reads to the end, the largest package within
3 s + 857 s over TCP and 3 s + 71 s at 115200 baud with the default
time-out; one that answers each piece just inside the time-out, slower
than half that pace, is stopped within a few pieces.

The report says where the package went, its size and the time taken, or the
stage that failed (connect, read, save) and why. A terminal whose software
cannot send its package back refuses the read with "bad-request".

Exit status: 0 when the package was saved, 1 when the read failed, 2 on a
usage error.
)";

// The one wording of the --key-file option for the %KEY-FILE% line in the read, write, restore and
// status texts, so that the four cannot come to differ. It is an ordinary string joined from
// pieces, not a raw one: each piece needs its own newline, and quotes have to be escaped.
// Descriptions start in column 24, as in the option lists around the marker, so a reworded line
// has to keep its 23 leading characters. The last piece ends in a newline too; replacing the
// marker together with its line end leaves no empty line.
const char kKeyFileHelp[] =
    "  --key-file FILE      the passphrase of the terminals' key: FILE's first\n"
    "                       line, in a file only its owner may read (without\n"
    "                       the option: the file TAVCTL_KEY_FILE names). A\n"
    "                       terminal that holds a key is reached only with it\n"
    "                       and fails at \"open\" without it (\"the terminal needs\n"
    "                       a key\") or with another (\"the terminal refused the\n"
    "                       key\"), one attempt each; one that holds none is\n"
    "                       reached as ever\n";

// The reference for restore and status, which refer here for the terminals file, waits and
// reports. Its outcomes are counted apart and must not overlap: in "47 of 50 terminals committed;
// 1 committed, not verified" the 48th took the package without proving it, and two remain for the
// other outcomes. "3 changed, 46 unchanged, 1 failed" also makes 50; changed and unchanged both
// count as success, so the one failure alone makes the exit status 1. Write-end divides the cases:
// before it a terminal keeps its old package, and after one left unanswered the result is unknown,
// hence "may have committed".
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
  --jobs N             terminals written at the same time, 1 to 256 (default 8)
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
                       again, 0 to 600000 ms (default 5000); then it is
                       reported "busy with another client"
  --timeout MS         the longest wait for each answer of a terminal, 1 to
                       600000 ms, for every call of the write, the backup
                       and the read-back; without it the write waits as the
                       dialog does (up to 15 s to close a silent link) and
                       the reads 3000 ms; the information read keeps its 3 s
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

// The ways to choose a backup differ once a rollout has been retried. Say a write saved generation
// 4 and a retry saved 5: ROOT/NAME/ then holds 5, perhaps already the new prompts, and 4 lies in
// ROOT/NAME@4/. Plain --from writes 5 back, --generation 4 takes 4 for every terminal, and --undo
// finds in the report that 4 came before the rollout. Refusals come at two moments: a bad
// package.bin stops the whole run before any terminal is touched, while another serial number
// shows only once a terminal has been asked, and is refused at "identity".
const char kRestoreHelp[] =
    R"(Usage: tavctl restore (--terminal TERMINAL... DIR | --terminals FILE --from ROOT
                       [--generation G | --undo REPORT])
                      [--play] [--jobs N] [--busy-wait MS] [--timeout MS]
                      [--verify[=full]] [--dry-run] [--json] [--report FILE]
                      [--only-failed REPORT] [--any-terminal] [--key-file FILE]

Writes a folder saved by "tavctl read" or "tavctl write --backup" back to
its terminal: the folder's package.bin, byte for byte, whatever number of
prompts it holds. With --terminal every terminal named gets DIR/package.bin;
with --terminals FILE each terminal gets ROOT/NAME/package.bin, NAME being
its name in FILE: the latest backup, ROOT/NAME/, or with --generation G the
generation G of it (ROOT/NAME/ when that is G, else ROOT/NAME@G/). With
--undo REPORT, the report of a "write --backup ROOT", each terminal gets
the backup that REPORT names as taken before that rollout first wrote to
it, so that the rollout is undone even after retries (--only-failed) took
backups of the new prompts; a terminal REPORT shows no backup for was not
written by it and is left out with a line saying so. A backup that a kill
left half swapped is set right before it is read.

A backup keeps in its backup.txt the terminal it was taken of (the serial
number and hardware of its device record) and its package.bin's SHA-256.
A backup is refused for a terminal that states another serial number or
hardware (at stage "identity", before anything is written to it), and a
package.bin that is not the one the backup took is refused before any
terminal is touched; --any-terminal writes them all the same. A folder
saved by "tavctl read", or by a tavctl that kept no identity, is written
as it is.

Every package.bin is read and checked before any terminal is touched. A
missing folder or file, or a file that is not a well-formed package (a
header whose slots and lengths add up to exactly the bytes that follow),
stops the restore with one line on standard error; nothing is written.
The WAV files of the folder are not used. A package has no WAV headers left
to judge: the flags of "tavctl check" that stop a write (format, no-tag,
cut, short) concern a prompt file, and a well-formed package cannot have a
block cut or short, so there is nothing for --force to allow.

The package is written as "tavctl write" writes its own, with the dialog's
checks: a package that holds no prompt at all is refused by each terminal
at data-check.

Options:
  --terminal TERMINAL  a terminal to write DIR to (repeatable)
  --terminals FILE     the terminals of FILE, in its order, each from
                       ROOT/NAME
  --from ROOT          the folder that holds a folder per terminal
  --generation G       with --from: each terminal's backup generation G
  --undo REPORT        with --from: each terminal's backup taken before the
                       rollout of REPORT (a write's JSON report) wrote to it
  --any-terminal       write a backup also into a terminal other than the
                       one it was taken of, or a package.bin other than the
                       one it took
  --play               have each terminal play its prompts once committed
  --jobs N             terminals written at the same time, 1 to 256 (default 8)
  --busy-wait MS       how long a terminal busy with another client is asked
                       again, as for "tavctl write" (default 5000)
  --timeout MS         each answer's longest wait, as for "tavctl write"
  --verify[=full]      check each package after the commit, as "tavctl write
                       --verify" does
  --dry-run            check the packages and open each terminal as "tavctl
                       write --dry-run" does; nothing is written
  --json               the report as one JSON document on standard output
  --report FILE        save the run's record as "tavctl write" does (JSON,
                       a page for ".html", or text), with each terminal's
                       package.bin, its size and SHA-256 in place of the
                       prompts
  --only-failed REPORT restore only the terminals given that an earlier
                       restore's JSON report does not show committed, as
                       for "tavctl write"
%KEY-FILE%

The progress, the report and Ctrl-C are those of "tavctl write"; a
committed terminal's report line ends "from FOLDER".

Exit status: 0 when every terminal committed (in a dry run: is ready), 1
when any did not, 2 on a usage error (a refused folder included).
)";

// What a line says, and what exit status 0 means, depends on whether a wanted package is given.
// Without one, 0 needs only that every terminal was reached: the sample summary, 45 + 4 + 1 = 50
// of 50, ends with 0, since a terminal holding no package was reached too. Given package A, the
// same site ends with 1, because five terminals do not hold it. --from goes with --terminals
// because each terminal's name picks its folder under ROOT. The sizes quoted are what a write
// would send, so they can be far below the length of the package.
const char kStatusHelp[] =
    R"(Usage: tavctl status (--terminal TERMINAL... | --terminals FILE)
                     [PROMPT x6 | --package FILE | --from ROOT] [--jobs N]
                     [--busy-wait MS] [--timeout MS] [--json] [--report FILE]
                     [--key-file FILE]

Asks every terminal which package it holds, and changes nothing on any. A
terminal names its package's length, CRC-32, header and each prompt's
SHA-256 in one round trip (a terminal from before that question has its
package read back whole, within the bound "tavctl read --help" states, and
its line says so), so fifty terminals over TCP take seconds where reading
their packages back takes minutes.

Given the package wanted, each terminal's line says whether it holds it:
  up to date        it holds that package byte for byte
  differs: FP Error, Card Error; a write sends 12.3 kB, about 1.1 s on its line
                    the prompts that differ (sent, or taken away) and what
                    "tavctl write" would send it: only the prompts it lacks,
                    compressed where it takes that, and about how long that
                    takes on its line (a serial line at its baud rate; over
                    TCP the round trips alone)
  holds no package; a write sends ...
The package wanted is the six prompts, built as "tavctl write" builds them
(give them in slot order: Pass Error, FP Error, Verify OK, Reverify, Card
Error, Bell); or --package FILE, a package.bin as "tavctl read" saves it;
or --from ROOT with --terminals FILE, each terminal's backup ROOT/NAME/
as "tavctl restore --from ROOT" takes it. Without one, the lines say what
each holds ("holds A: 6 prompts, 139138 bytes, CRC-32 1a2b3c4d") and the
summary the site at a glance: "45 terminals hold A (...), 4 hold B (...),
1 holds no package; 50 of 50 terminals reached".

Each line also says the terminal's hardware and wave support. A terminal
that cannot be asked fails as "tavctl write" says it: at open, not
reachable ("cannot connect to 10.0.0.21:7420"), busy with another client
(asked again for --busy-wait), refused, or needing a key; at read, when it
refuses to say what it holds.

TERMINAL and FILE are as for "tavctl write".

Options:
  --terminal TERMINAL  a terminal to ask (repeatable)
  --terminals FILE     the terminals of FILE, in its order
  --package FILE       the package wanted: a package.bin
  --from ROOT          the package wanted of each terminal: its backup in
                       ROOT/NAME/
  --jobs N             terminals asked at the same time, 1 to 256 (default 8)
  --busy-wait MS       how long a terminal busy with another client is asked
                       again, 0 to 600000 ms (default 5000)
  --timeout MS         the longest wait for each answer of a terminal, 1 to
                       600000 ms (default 3000)
  --json               the report as one JSON document on standard output:
                       per terminal its hardware, the package it holds (each
                       prompt's SHA-256) and the plan of a write
  --report FILE        also save the run's record in FILE, as "tavctl write"
                       does (JSON when FILE ends in ".json")
%KEY-FILE%

While it runs, standard error shows the board of "tavctl write".

Exit status: 0 when every terminal was reached and, given the package
wanted, holds it; 1 when any was not reached or holds another; 2 on a usage
error.
)";

}  // namespace tavctl
