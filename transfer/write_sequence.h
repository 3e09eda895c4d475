// One write of the wave package into a terminal, free of any window: open a
// link, check that the terminal takes prompts, write the package, end the
// write, play the prompts if asked, and close the link whatever happened.
// The caller shows the stages and the outcome; the sequence keeps no state
// between runs, so runs on separate devices may go on in parallel.
#pragma once

#include <cstdint>

#include "terminal_device.h"

namespace transfer {

// Time-outs of the device calls, in the library's unit.
constexpr unsigned long kLinkStateTimeout = 15000;
constexpr unsigned long kWriteTimeout = 4000;
constexpr unsigned long kWriteEndTimeout = 6000;
constexpr unsigned long kPlayTimeout = 30000;

// The link-state command's argument: the link is open, or being closed.
constexpr unsigned long kLinkOpened = 0;
constexpr unsigned long kLinkClosing = 1;

// The stage at which a run ended.
enum class WriteStage {
    OpenDevice,       // connection index, opening the link, first information read
    LinkOpened,       // link-state command 0
    ReadInformation,  // second information read
    HardwareCheck,    // the terminal's revision and wave support
    DataCheck,        // a package with data to send
    WritePackage,     // the package write
    WriteEnd,         // the write-end command (a run without play ends here when all went well)
    Play,             // the play command
};

// Why it ended there.
enum class WriteCause {
    Done,                 // the stage succeeded: the run went as far as asked
    Refused,              // the library returned ZQ_ERR_REFUSED (-6)
    Failed,               // the library returned any other failure
    UnsupportedHardware,  // revision below 0x0102 or wave support below 2
    NoData,               // the package's data total is 0 or less
};

struct WriteOutcome {
    WriteStage stage;
    WriteCause cause;
    long libraryResult;  // what the ending call returned; 0 after a check of the program's own
    // The terminal's status word when it refused the opening information
    // read (e.g. busy with another client); 0 otherwise.
    uint16_t status = 0;

    bool succeeded() const { return cause == WriteCause::Done; }
    bool operator==(const WriteOutcome& other) const {
        return stage == other.stage && cause == other.cause && libraryResult == other.libraryResult;
    }
};

// The package as the write hands it over: the whole package and its data total.
struct PackageToSend {
    const uint8_t* bytes;
    int dataTotal;
};

// Stages of a run that the caller shows as they come.
enum class WriteStep {
    Opening,  // before the link is opened: "Working!..."
    Writing,  // the terminal is fit, the package write is next: "Wave Writeing!..."
    Written,  // the write has ended well: "Write OK"
    Playing,  // the play command is next: "Wave Playing!..."
};

// The status line's text for `step`.
const char* stepText(WriteStep step);

// The status line's text for the outcome of a whole run: "Open comm error!",
// "Read Information Error!", "Write Error!", "Write OK", "Play OK!" or "Play Error!".
const char* resultText(const WriteOutcome& outcome);

// True when the run ended before the link was open (at OpenDevice or
// LinkOpened), whatever the cause: the one outcome that the dialog words from
// its string table.
bool linkNotOpened(const WriteOutcome& outcome);

class WriteSink {
public:
    virtual ~WriteSink() = default;
    virtual void stepReached(WriteStep step) = 0;
    // A whole percent of the package write, where the device reports it here.
    virtual void progress(int percent) = 0;
    // Asked once the write has ended well: play the prompts now?
    virtual bool playAfterWrite() = 0;
};

// Obtains the connection index (stored in `index` at once), opens the link and
// reads the information record once. ZQ_OK, the result of the call that
// failed, or ZQ_ERR_KEY_NEEDED when the record says that the terminal holds
// a key this connection has not proven; `status`, when given, gets the
// terminal's status word of the read.
long openDevice(device::TerminalDevice& device, long& index, uint16_t* status = nullptr);

// What the write checks before it sends anything: that the terminal whose
// information record is `info` stores prompts (hardware revision 0x0102 and
// wave support 2 or later) and that there is data to send. Done at DataCheck
// when the write would go on; a dry run asks the same question.
WriteOutcome checkBeforeWrite(const device::DeviceRecord& info, int dataTotal);

// Checks the terminal, writes the package and ends the write. Ends at
// HardwareCheck, DataCheck, WritePackage or WriteEnd.
WriteOutcome writeWavePackage(device::TerminalDevice& device, long index,
                              const PackageToSend& package, const device::PercentFn& progress);

// The play command, after a check that there is data; ends at Play.
WriteOutcome playWave(device::TerminalDevice& device, long index, int dataTotal);

// The whole run, from "Working!..." to the closing link-state command and
// disconnect, which follow every outcome with the index of this run.
WriteOutcome runWriteSequence(device::TerminalDevice& device, const PackageToSend& package,
                              WriteSink& sink);

}  // namespace transfer
