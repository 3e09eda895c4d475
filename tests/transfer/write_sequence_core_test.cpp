// The write sequence on the host against termsim, over TCP and a serial line,
// through the same protocol session the library runs: every outcome with the
// stages shown, the requests the terminal saw and the package it committed.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "native_device.h"
#include "request_summary.h"
#include "runner.h"
#include "test_fixtures.h"
#include "write_sequence.h"

namespace transfer {

std::ostream& operator<<(std::ostream& out, const WriteOutcome& outcome) {
    return out << "stage " << static_cast<int>(outcome.stage) << ", cause "
               << static_cast<int>(outcome.cause) << ", library " << outcome.libraryResult;
}

}  // namespace transfer

namespace {

using termsim::LinkKind;
using transfer::WriteCause;
using transfer::WriteOutcome;
using transfer::WriteStage;
using transfer::WriteStep;
using Lines = std::vector<std::string>;

constexpr std::array<uint16_t, 6> kBlockLengths = {400, 520, 300, 610, 256, 777};

// What the sequence showed as it ran.
class RecordingSink : public transfer::WriteSink {
public:
    explicit RecordingSink(bool play) : play_(play) {}
    void stepReached(WriteStep step) override { steps.push_back(step); }
    void progress(int percent) override { percents.push_back(percent); }
    bool playAfterWrite() override { return play_; }

    std::vector<WriteStep> steps;
    std::vector<int> percents;

private:
    bool play_;
};

int dataTotal(const std::vector<uint8_t>& package) { return static_cast<int>(package.size()) - 18; }

Lines opened() { return fixture::writeOpenedRequests(); }
Lines closed() { return fixture::writeClosedRequests(); }
Lines join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Lines written(uint32_t bytes) { return fixture::writeCommittedRequests(bytes); }

class WriteSequenceCore : public ::testing::Test {
protected:
    ~WriteSequenceCore() override {
        terminal_.reset();
        if (!work_.empty()) std::filesystem::remove_all(work_);
    }

    void start(LinkKind kind, const std::vector<std::string>& extra) {
        work_ = termsim::makeTempDirectory("write-sequence-");
        ASSERT_FALSE(work_.empty());
        std::string error;
        terminal_ = termsim::TerminalUnderTest::start(kind, work_, extra, error);
        ASSERT_TRUE(terminal_) << error;
    }

    // Requests once `count` have been logged, or what there is after a while.
    Lines requests(size_t count) const {
        Lines lines = terminal_->requestSummaries();
        for (int i = 0; i < 200 && lines.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lines = terminal_->requestSummaries();
        }
        return lines;
    }

    std::string committed() const {
        return termsim::readWholeFile(terminal_->storePath("package.bin"));
    }

    std::string work_;
    std::unique_ptr<termsim::TerminalUnderTest> terminal_;
};

// Outcomes that the terminal decides.
struct OutcomeCase {
    const char* name;
    std::vector<std::string> termsimArguments;
    bool play;
    WriteOutcome outcome;
    const char* result;
    std::vector<WriteStep> steps;
    bool committed;
    Lines (*requests)(uint32_t packageBytes);
};

const std::vector<WriteStep> kUpToWrite = {WriteStep::Opening, WriteStep::Writing};
const std::vector<WriteStep> kWritten = {WriteStep::Opening, WriteStep::Writing,
                                         WriteStep::Written};
const std::vector<WriteStep> kPlayed = {WriteStep::Opening, WriteStep::Writing, WriteStep::Written,
                                        WriteStep::Playing};

// A write without play that ends well, on a terminal started with `arguments`.
OutcomeCase writtenOnly(const char* name, std::vector<std::string> arguments) {
    return {name,       std::move(arguments),
            false,      {WriteStage::WriteEnd, WriteCause::Done, ZQ_OK},
            "Write OK", kWritten,
            true,       [](uint32_t n) { return join(join(opened(), written(n)), closed()); }};
}

const OutcomeCase kOutcomeCases[] = {
    writtenOnly("WriteOnly", {}),
    // A terminal from before write offers states none in its device record:
    // the write it sees is exactly the plain one, with no offer refused first.
    writtenOnly("OlderTerminal", {"--old-terminal"}),
    {"WriteAndPlay",
     {},
     true,
     {WriteStage::Play, WriteCause::Done, ZQ_OK},
     "Play OK!",
     kPlayed,
     true,
     [](uint32_t n) {
         return join(join(join(opened(), written(n)), {"command 29 0 ok"}), closed());
     }},
    {"PlayRefused",
     {"--refuse", "command:29"},
     true,
     {WriteStage::Play, WriteCause::Refused, ZQ_ERR_REFUSED},
     "Play Error!",
     kPlayed,
     true,
     [](uint32_t n) {
         return join(join(join(opened(), written(n)), {"command 29 0 refused"}), closed());
     }},
    {"UnsupportedRevision",
     {"--hw-revision", "257"},
     true,
     {WriteStage::HardwareCheck, WriteCause::UnsupportedHardware, 0},
     "Write Error!",
     kUpToWrite,
     false,
     [](uint32_t) { return join(opened(), closed()); }},
    {"NoWaveSupport",
     {"--wave-support", "1"},
     true,
     {WriteStage::HardwareCheck, WriteCause::UnsupportedHardware, 0},
     "Write Error!",
     kUpToWrite,
     false,
     [](uint32_t) { return join(opened(), closed()); }},
    {"WriteRefused",
     {"--refuse", "write:25"},
     true,
     {WriteStage::WritePackage, WriteCause::Refused, ZQ_ERR_REFUSED},
     "Write Error!",
     kUpToWrite,
     false,
     [](uint32_t) { return join(join(opened(), {"write 25 0 refused"}), closed()); }},
    // Nothing committed, and no play command although play was asked for.
    {"WriteEndRefused",
     {"--refuse", "command:28"},
     true,
     {WriteStage::WriteEnd, WriteCause::Refused, ZQ_ERR_REFUSED},
     "Write Error!",
     kUpToWrite,
     false,
     [](uint32_t n) {
         return join(
             join(opened(), {"write 25 " + std::to_string(n) + " ok", "command 28 0 refused"}),
             closed());
     }},
    // The link opened but the terminal refuses the link-state command (its
    // closing one too): the closing steps run all the same.
    {"LinkStateRefused",
     {"--refuse", "command:129"},
     true,
     {WriteStage::LinkOpened, WriteCause::Refused, ZQ_ERR_REFUSED},
     "Open comm error!",
     {WriteStep::Opening},
     false,
     [](uint32_t) -> Lines {
         return {"read 19 48 ok", "command 129 0 refused", "command 129 1 refused",
                 "disconnect ok"};
     }},
    // The first information read refused: the link is closed as usual.
    {"FirstReadRefused",
     {"--refuse", "read:19"},
     true,
     {WriteStage::OpenDevice, WriteCause::Refused, ZQ_ERR_REFUSED},
     "Open comm error!",
     {WriteStep::Opening},
     false,
     [](uint32_t) -> Lines {
         return {"read 19 48 refused", "command 129 1 ok", "disconnect ok"};
     }},
    // The second information read refused, after the link-state command.
    {"SecondReadRefused",
     {"--refuse", "read:19@2"},
     true,
     {WriteStage::ReadInformation, WriteCause::Refused, ZQ_ERR_REFUSED},
     "Read Information Error!",
     {WriteStep::Opening},
     false,
     [](uint32_t) -> Lines {
         return {"read 19 48 ok", "command 129 0 ok", "read 19 48 refused", "command 129 1 ok",
                 "disconnect ok"};
     }},
    // The third, the write's own, refused: the check runs on a cleared record
    // rather than on what the earlier reads gave, and stops the write.
    {"ThirdReadRefused",
     {"--refuse", "read:19@3"},
     true,
     {WriteStage::HardwareCheck, WriteCause::UnsupportedHardware, 0},
     "Write Error!",
     kUpToWrite,
     false,
     [](uint32_t) -> Lines {
         return {"read 19 48 ok",      "command 129 0 ok", "read 19 48 ok",
                 "read 19 48 refused", "command 129 1 ok", "disconnect ok"};
     }},
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class Outcome : public WriteSequenceCore,
                public ::testing::WithParamInterface<std::tuple<LinkKind, OutcomeCase>> {};

TEST_P(Outcome, StagesRequestsAndStore) {
    const LinkKind kind = std::get<0>(GetParam());
    const OutcomeCase& c = std::get<1>(GetParam());
    start(kind, c.termsimArguments);
    const std::vector<uint8_t> package = termsim::makePackage(kBlockLengths, 7);
    device::NativeDevice device(terminal_->address());
    RecordingSink sink(c.play);

    const WriteOutcome outcome =
        transfer::runWriteSequence(device, {package.data(), dataTotal(package)}, sink);

    EXPECT_EQ(c.outcome, outcome);
    EXPECT_STREQ(c.result, transfer::resultText(outcome));
    EXPECT_EQ(c.steps, sink.steps);
    const Lines expected = c.requests(static_cast<uint32_t>(package.size()));
    EXPECT_EQ(expected, requests(expected.size()));
    if (c.committed) {
        EXPECT_EQ(std::string(package.begin(), package.end()), committed());
        ASSERT_FALSE(sink.percents.empty());
        EXPECT_EQ(0, sink.percents.front());
        EXPECT_EQ(100, sink.percents.back());
    } else {
        EXPECT_EQ("", committed());
    }
}

INSTANTIATE_TEST_SUITE_P(Terminal, Outcome,
                         ::testing::Combine(::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                                            ::testing::ValuesIn(kOutcomeCases)),
                         [](const auto& info) {
                             return std::string(termsim::linkKindName(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

// A package whose six slots were all absent: nothing is sent.
TEST_F(WriteSequenceCore, NoDataStopsBeforeTheWrite) {
    start(LinkKind::Tcp, {});
    const std::vector<uint8_t> package = termsim::makePackage({0, 0, 0, 0, 0, 0}, 1);
    device::NativeDevice device(terminal_->address());
    RecordingSink sink(true);
    const WriteOutcome outcome = transfer::runWriteSequence(device, {package.data(), 0}, sink);
    EXPECT_EQ((WriteOutcome{WriteStage::DataCheck, WriteCause::NoData, 0}), outcome);
    EXPECT_STREQ("Write Error!", transfer::resultText(outcome));
    EXPECT_EQ(join(opened(), closed()), requests(6));
    EXPECT_EQ("", committed());
}

// Three present blocks: the count handed over is the data total, and the
// terminal receives and commits the whole package of 318 bytes.
TEST_F(WriteSequenceCore, DataTotalIsHandedOverAndTheWholePackageSent) {
    start(LinkKind::Tcp, {});
    const std::vector<uint8_t> package = termsim::makePackage({100, 0, 100, 0, 100, 0}, 3);
    device::NativeDevice device(terminal_->address());
    RecordingSink sink(false);
    const WriteOutcome outcome = transfer::runWriteSequence(device, {package.data(), 300}, sink);
    EXPECT_TRUE(outcome.succeeded()) << outcome;
    EXPECT_EQ(join(join(opened(), written(318)), closed()), requests(8));
    EXPECT_EQ(std::string(package.begin(), package.end()), committed());
}

// A terminal of kind 0x0103 takes small frames from then on, also in later
// runs with another terminal on the same device object.
TEST_F(WriteSequenceCore, SmallFrameKindSticksForLaterRuns) {
    start(LinkKind::Tcp, {"--hw-kind", "259"});
    const std::vector<uint8_t> package = termsim::makePackage(kBlockLengths, 5);
    device::NativeDevice device(terminal_->address());
    EXPECT_EQ(1024, device.blockSize());
    RecordingSink sink(false);
    EXPECT_TRUE(
        transfer::runWriteSequence(device, {package.data(), dataTotal(package)}, sink).succeeded());
    EXPECT_EQ(512, device.blockSize());
    EXPECT_EQ(std::string(package.begin(), package.end()), committed());
}

TEST(WriteSequenceWithoutTerminal, NoTerminalIsAnOpenCommError) {
    const std::vector<uint8_t> package = termsim::makePackage(kBlockLengths, 9);
    const struct {
        const char* address;
        long library;
    } cases[] = {
        {"127.0.0.1:1", ZQ_ERR_LINK},  // nothing listens there
        {"no-port-given", ZQ_ERR_SETTINGS},
        {"not_a_host_name:7420", ZQ_ERR_SETTINGS},  // the library's settings refuse it too
        {"nowhere.invalid:7420", ZQ_ERR_RESOLVE},   // a top-level domain that never resolves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        device::NativeDevice device(c.address);
        RecordingSink sink(true);
        const WriteOutcome outcome =
            transfer::runWriteSequence(device, {package.data(), dataTotal(package)}, sink);
        EXPECT_EQ((WriteOutcome{WriteStage::OpenDevice, WriteCause::Failed, c.library}), outcome);
        EXPECT_STREQ("Open comm error!", transfer::resultText(outcome));
        EXPECT_EQ(std::vector<WriteStep>{WriteStep::Opening}, sink.steps);
    }
}

// The dialog words an unopened link from its string table and every other
// outcome with resultText: the string table's text must stand in exactly
// where resultText says "Open comm error!", or a run would show the wrong one.
TEST(WriteOutcomeText, TheLinkIsNotOpenedExactlyWhereTheTextIsOpenCommError) {
    const WriteStage stages[] = {
        WriteStage::OpenDevice,    WriteStage::LinkOpened, WriteStage::ReadInformation,
        WriteStage::HardwareCheck, WriteStage::DataCheck,  WriteStage::WritePackage,
        WriteStage::WriteEnd,      WriteStage::Play,
    };
    const WriteCause causes[] = {WriteCause::Done, WriteCause::Refused, WriteCause::Failed,
                                 WriteCause::UnsupportedHardware, WriteCause::NoData};
    for (WriteStage stage : stages) {
        for (WriteCause cause : causes) {
            const WriteOutcome outcome{stage, cause, 0};
            SCOPED_TRACE(testing::PrintToString(outcome));
            EXPECT_EQ(std::string("Open comm error!") == transfer::resultText(outcome),
                      transfer::linkNotOpened(outcome));
        }
    }
}

}  // namespace
