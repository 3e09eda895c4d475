#include "write_sequence.h"

#include "messages.h"

namespace transfer {
namespace {

// Terminals of this kind take only small data frames.
constexpr uint16_t kSmallFrameKind = 0x0103;
constexpr long kSmallFrameBlockSize = 512;

// The oldest hardware that stores prompts.
constexpr uint16_t kFirstWaveRevision = 0x0102;
constexpr uint8_t kFirstWaveSupport = 2;

// Only a refusal has a cause of its own; other errors become Failed, with the code kept in the
// outcome.
WriteOutcome libraryOutcome(WriteStage stage, long result) {
    if (result == ZQ_OK) return {stage, WriteCause::Done, result};
    return {stage, result == ZQ_ERR_REFUSED ? WriteCause::Refused : WriteCause::Failed, result};
}

// From the link's opening to the write's outcome. The link may be half open
// when this returns: the caller closes it.
WriteOutcome talkToTerminal(device::TerminalDevice& device, long& index,
                            const PackageToSend& package, WriteSink& sink) {
    // Stays 0 when the port does not open, because openDevice then returns before the read that
    // fills it.
    uint16_t status = 0;
    const long opened = openDevice(device, index, &status);
    if (opened != ZQ_OK) {
        WriteOutcome outcome = libraryOutcome(WriteStage::OpenDevice, opened);
        outcome.status = status;
        return outcome;
    }
    const long linked =
        device.sendCommand(index, proto::kCommandLinkState, kLinkOpened, kLinkStateTimeout);
    if (linked != ZQ_OK) return libraryOutcome(WriteStage::LinkOpened, linked);

    // Read again because openDevice drops its own record. The kind must be known before the
    // package goes out, as it decides the block size.
    device::DeviceRecord info;
    const long read = device.readDeviceInfo(index, info, nullptr, nullptr);
    if (read != ZQ_OK) return libraryOutcome(WriteStage::ReadInformation, read);
    if (info.hwKind() == kSmallFrameKind) device.setBlockSize(kSmallFrameBlockSize);

    // Must come before the write: the dialog's sink resets the bar and its base position here, and
    // progress reports build on them.
    sink.stepReached(WriteStep::Writing);
    const WriteOutcome written =
        writeWavePackage(device, index, package, [&sink](int percent) { sink.progress(percent); });
    if (!written.succeeded()) return written;
    sink.stepReached(WriteStep::Written);
    // Asked only now, so that a choice made during the transfer counts.
    if (!sink.playAfterWrite()) return written;
    sink.stepReached(WriteStep::Playing);
    // The play outcome replaces the write's, so a failed play shows "Play Error!" although the
    // package was written.
    return playWave(device, index, package.dataTotal);
}

}  // namespace

const char* stepText(WriteStep step) {
    switch (step) {
        case WriteStep::Opening:
            return "Working!...";
        case WriteStep::Writing:
            return "Wave Writeing!...";
        case WriteStep::Written:
            return "Write OK";
        case WriteStep::Playing:
            return "Wave Playing!...";
    }
    return "";
}

const char* resultText(const WriteOutcome& outcome) {
    switch (outcome.stage) {
        case WriteStage::OpenDevice:
        case WriteStage::LinkOpened:
            return "Open comm error!";
        case WriteStage::ReadInformation:
            return "Read Information Error!";
        case WriteStage::HardwareCheck:
        case WriteStage::DataCheck:
        case WriteStage::WritePackage:
        case WriteStage::WriteEnd:
            // A failed check also ends here, so unsupported hardware and an empty package both
            // read "Write Error!".
            return outcome.succeeded() ? "Write OK" : "Write Error!";
        case WriteStage::Play:
            return outcome.succeeded() ? "Play OK!" : "Play Error!";
    }
    return "";
}

bool linkNotOpened(const WriteOutcome& outcome) {
    return outcome.stage == WriteStage::OpenDevice || outcome.stage == WriteStage::LinkOpened;
}

long openDevice(device::TerminalDevice& device, long& index, uint16_t* status) {
    index = device.takeConnection();
    const long opened = device.openPort(index);
    if (opened != ZQ_OK) return opened;
    device::DeviceRecord info;
    unsigned long count = 0;
    const long read = device.readDeviceInfo(index, info, &count, status);
    if (read != ZQ_OK) return read;
    // A terminal that holds a key takes nothing but reads of its record from
    // a connection that has not proven it: the run ends here, not at its
    // first refused command.
    return info.lacksKey() ? ZQ_ERR_KEY_NEEDED : ZQ_OK;
}

WriteOutcome checkBeforeWrite(const device::DeviceRecord& info, int dataTotal) {
    // Both minimums must be met: revision 0x0102 with support 2 passes, 0x0101 fails whatever its
    // support. Hardware is tested first, so a cleared record gives UnsupportedHardware even for an
    // empty package.
    if (info.hwRevision() < kFirstWaveRevision || info.hwWaveSupport() < kFirstWaveSupport) {
        return {WriteStage::HardwareCheck, WriteCause::UnsupportedHardware, 0};
    }
    if (dataTotal <= 0) return {WriteStage::DataCheck, WriteCause::NoData, 0};
    return {WriteStage::DataCheck, WriteCause::Done, 0};
}

WriteOutcome writeWavePackage(device::TerminalDevice& device, long index,
                              const PackageToSend& package, const device::PercentFn& progress) {
    // The record starts cleared and the read's result is not examined: a
    // failed read leaves zeros, which no terminal that takes prompts reports,
    // so the write stops here rather than on stale bytes.
    device::DeviceRecord info;
    device.readDeviceInfo(index, info, nullptr, nullptr);
    const WriteOutcome fit = checkBeforeWrite(info, package.dataTotal);
    if (!fit.succeeded()) return fit;

    // The check above has ruled out totals of 0 or less, so the cast cannot turn a negative count
    // into a huge one.
    const long written =
        device.writePackage(index, package.bytes, static_cast<unsigned long>(package.dataTotal),
                            kWriteTimeout, progress);
    if (written != ZQ_OK) return libraryOutcome(WriteStage::WritePackage, written);
    // The write counts as done only when this command succeeds too; its failure is reported as
    // stage WriteEnd.
    const long ended = device.sendCommand(index, proto::kCommandWriteEnd, 0, kWriteEndTimeout);
    return libraryOutcome(WriteStage::WriteEnd, ended);
}

WriteOutcome playWave(device::TerminalDevice& device, long index, int dataTotal) {
    // The total only decides whether to play; it is not sent to the terminal.
    if (dataTotal <= 0) return {WriteStage::Play, WriteCause::NoData, 0};
    return libraryOutcome(WriteStage::Play,
                          device.sendCommand(index, proto::kCommandPlayWave, 0, kPlayTimeout));
}

WriteOutcome runWriteSequence(device::TerminalDevice& device, const PackageToSend& package,
                              WriteSink& sink) {
    sink.stepReached(WriteStep::Opening);
    // Passed by reference and set by openDevice, so the closing calls below use the index this run
    // obtained.
    long index = 0;
    const WriteOutcome outcome = talkToTerminal(device, index, package, sink);
    // Whatever failed, the link of this run is closed with its own index.
    device.sendCommand(index, proto::kCommandLinkState, kLinkClosing, kLinkStateTimeout);
    // Comes after the closing command, which still needs the link. Neither call changes the
    // outcome returned.
    device.disconnect(index);
    return outcome;
}

}  // namespace transfer
