// ClientSession against a real termsim process: reads, windowed writes,
// commits, refusals and recovery from the faults termsim injects.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "byte_order.h"
#include "client_session.h"
#include "messages.h"
#include "termsim_session.h"
#include "test_fixtures.h"
#include "wave_package.h"

namespace {

using proto::getU16;
using proto::kCommandLinkState;
using proto::kCommandPlayWave;
using proto::kCommandWriteEnd;
using proto::kDataDeviceInfo;
using proto::kDataWavePackage;
using proto::kDeviceRecordSize;
using termsim::LinkKind;
using termsim::makePackage;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Gives the tests short calls on the session that termsim answers. write leaves a package staged;
// it becomes package.bin in the store when kCommandWriteEnd succeeds, so a test that checks
// stored() sends both, in that order.
class Session : public TermsimSession {
protected:
    // Hands back the result code and drops the status word, which stays in a local. The defaults
    // are 1024-byte blocks and no progress callback.
    long write(const std::vector<uint8_t>& package, uint32_t blockSize = 1024,
               const proto::client::ProgressFn& progress = nullptr) {
        uint16_t status = 0xFFFF;
        return session_->writeData(kDataWavePackage, package.data(),
                                   static_cast<uint32_t>(package.size()), blockSize, &status,
                                   kTimeoutMs, progress);
    }

    long command(uint32_t code, uint32_t argument = 0, uint16_t* status = nullptr) {
        return session_->command(code, argument, status, kTimeoutMs);
    }

    // Reads a file straight from termsim's store instead of over the link, so a comparison does
    // not depend on the protocol under test.
    std::vector<uint8_t> stored(const std::string& name) const {
        return bytesOf(termsim::readWholeFile(terminal_->storePath(name)));
    }
};

class SessionOverLink : public Session, public ::testing::WithParamInterface<LinkKind> {};

// The parameter picks the link, and the same exchange must give the same results over both: read
// the record, commit a package, play it, disconnect.
TEST_P(SessionOverLink, ReadsDeviceInfoAndCommitsAPackageByteForByte) {
    start({}, GetParam());
    uint8_t record[kDeviceRecordSize] = {};
    uint32_t received = 0;
    uint16_t status = 0xFFFF;
    ASSERT_EQ(
        session_->readData(kDataDeviceInfo, record, sizeof record, &received, &status, kTimeoutMs),
        ZQ_OK);
    EXPECT_EQ(received, 48u);
    EXPECT_EQ(status, 0);
    // Offset 0 holds the hardware revision, offset 12 the hardware kind and byte 42 the wave
    // support. These are termsim's defaults;
    // DeviceInfoCarriesTheConfiguredIdentityCutToTheCapacity changes the same three through
    // options.
    EXPECT_EQ(getU16(record), 0x0102);
    EXPECT_EQ(getU16(record + 12), 0x0101);
    EXPECT_EQ(record[42], 2);

    EXPECT_EQ(command(kCommandLinkState, 0), ZQ_OK);
    // Slots count from 0, so the zero length leaves slot 2 absent and the 20000 bytes belong to
    // slot 5. The uneven lengths would show up a wrong offset.
    const std::vector<uint8_t> package = makePackage({1200, 800, 0, 3001, 64, 20000}, 1);
    ASSERT_EQ(write(package), ZQ_OK);
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);
    EXPECT_EQ(stored("package.bin"), package);
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    // Slot 5 starts after the header and the earlier blocks: 1200 + 800 + 0 + 3001 + 64 = 5065
    // bytes of them.
    const uint8_t* slot5 = package.data() + proto::wavepkg::blockOffset(header, 5);
    EXPECT_EQ(stored("slot5.raw"), std::vector<uint8_t>(slot5, slot5 + 20000));
    // An absent slot must leave no file at all, not an empty one.
    EXPECT_FALSE(std::filesystem::exists(terminal_->storePath("slot2.raw")));
    // The request log holds one entry with the full package size for the transfer, however many
    // frames carried it.
    EXPECT_NE(requests().find("\"op\":\"write\",\"kind\":25,\"bytes\":" +
                              std::to_string(package.size()) + ",\"status\":\"ok\""),
              std::string::npos)
        << requests();
    // Play works here because the package was committed above; with nothing committed the terminal
    // refuses it, as the Refusals cases check.
    EXPECT_EQ(command(kCommandPlayWave), ZQ_OK);
    EXPECT_EQ(command(kCommandLinkState, 1), ZQ_OK);
    EXPECT_EQ(session_->disconnect(kTimeoutMs), ZQ_OK);
}

// The link's name becomes part of the test's name, so linkKindName must return distinct names made
// of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Links, SessionOverLink, ::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const ::testing::TestParamInfo<LinkKind>& info) {
                             return std::string(termsim::linkKindName(info.param));
                         });

TEST_F(Session, DeviceInfoCarriesTheConfiguredIdentityCutToTheCapacity) {
    start({"--hw-revision", "0x0200", "--hw-kind", "0x0103", "--wave-support", "0"});
    uint8_t record[kDeviceRecordSize] = {};
    uint32_t received = 0;
    ASSERT_EQ(session_->readData(kDataDeviceInfo, record, kDeviceRecordSize, &received, nullptr,
                                 kTimeoutMs),
              ZQ_OK);
    EXPECT_EQ(getU16(record), 0x0200);
    EXPECT_EQ(getU16(record + 12), 0x0103);
    EXPECT_EQ(record[42], 0);
    uint8_t head[16] = {};
    // A buffer smaller than the record is not an error: the read succeeds with the first 16 bytes
    // and reports 16 as the length received.
    ASSERT_EQ(session_->readData(kDataDeviceInfo, head, 16, &received, nullptr, kTimeoutMs), ZQ_OK);
    EXPECT_EQ(received, 16u);
    EXPECT_EQ(getU16(head), 0x0200);
}

// The block size may change how the data is cut into frames but not what is stored. The mix of
// empty, one-byte and longer slots puts slot borders at odd places inside the blocks.
TEST_F(Session, EveryBlockSizeCommitsTheSamePackage) {
    start({});
    // Sizes outside 16..4096 are clamped; 5000 and 1 must still work.
    for (uint32_t blockSize : {16u, 100u, 512u, 1024u, 4096u, 5000u, 1u}) {
        const std::vector<uint8_t> package = makePackage({3000, 0, 777, 1, 0, 9000}, blockSize);
        ASSERT_EQ(write(package, blockSize), ZQ_OK) << "block " << blockSize;
        ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK) << "block " << blockSize;
        EXPECT_EQ(stored("package.bin"), package) << "block " << blockSize;
    }
}

// 65535 is the largest length a 16-bit field can hold, so six such slots make 393,210 bytes of
// audio plus the header. The size check makes sure that the test still reaches the limit if
// kMaxPackage changes.
TEST_F(Session, TheLargestPackageCommits) {
    start({});
    const std::vector<uint8_t> package = makePackage({65535, 65535, 65535, 65535, 65535, 65535}, 9);
    ASSERT_EQ(package.size(), proto::wavepkg::kMaxPackage);
    ASSERT_EQ(write(package, 4096), ZQ_OK);
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);
    EXPECT_EQ(stored("package.bin"), package);
}

// One request that the terminal must refuse, with the termsim options it runs under. The request
// takes a Session because Refusals is declared further down; its lambdas cast back to Refusals,
// which is valid because run passes itself.
struct RefusalCase {
    const char* name;
    std::vector<std::string> options;
    std::function<long(Session&)> request;
};

// The helpers are public because the lambdas in the tests call them through a Refusals reference,
// which protected members would not allow.
class Refusals : public Session {
public:
    long readKind(uint32_t kind) {
        uint8_t record[kDeviceRecordSize];
        return session_->readData(kind, record, sizeof record, nullptr, &status_, kTimeoutMs);
    }
    long writePackage() { return write(makePackage({100, 100, 100, 100, 100, 100}, 2)); }
    long commandCode(uint32_t code, uint32_t argument = 0) {
        return command(code, argument, &status_);
    }
    // Returns the first result that is not ZQ_OK, so play is sent only after a write and a commit
    // that both succeeded. With command 29 refused, the first two steps pass and the refusal comes
    // from play itself.
    long commitThenPlay() {
        const long written = writePackage();
        if (written != ZQ_OK) return written;
        const long committed = command(kCommandWriteEnd);
        return committed != ZQ_OK ? committed : commandCode(kCommandPlayWave);
    }
    // Runs one case on a terminal of its own, though many cases share a test: take down the
    // running one, clear the work area, then start with the case's options. The case that plays
    // with nothing committed follows one that commits a package, so it relies on this reset.
    // TearDown has to bear being called more than once, since GoogleTest calls it again at the
    // end.
    void run(const RefusalCase& c) {
        TearDown();
        work_.clear();
        start(c.options);
        status_ = 0xFFFF;
        EXPECT_EQ(c.request(*this), ZQ_ERR_REFUSED) << c.name;
        EXPECT_NE(status_, 0) << c.name << ": the status word names the refusal";
    }
    uint16_t status_ = 0;
};

// Covers refusals forced by --refuse, given as an operation and a number (19 is the device record,
// 25 the package, 29 play), and refusals the terminal decides on by itself, such as an unknown
// kind or an argument out of range.
TEST_F(Refusals, AnsweredRefusalsGiveMinusSix) {
    const std::vector<RefusalCase> cases = {
        {"read refused by option",
         {"--refuse", "read:19"},
         [](Session& s) { return static_cast<Refusals&>(s).readKind(kDataDeviceInfo); }},
        {"read of unknown kind",
         {},
         [](Session& s) { return static_cast<Refusals&>(s).readKind(7); }},
        {"record read of the package kind",
         {},
         [](Session& s) { return static_cast<Refusals&>(s).readKind(kDataWavePackage); }},
        {"write refused by option",
         {"--refuse", "write:25"},
         [](Session& s) { return static_cast<Refusals&>(s).writePackage(); }},
        {"play refused by option",
         {"--refuse", "command:29"},
         [](Session& s) { return static_cast<Refusals&>(s).commitThenPlay(); }},
        {"play with nothing committed",
         {},
         [](Session& s) { return static_cast<Refusals&>(s).commandCode(kCommandPlayWave); }},
        {"commit with nothing staged",
         {},
         [](Session& s) { return static_cast<Refusals&>(s).commandCode(kCommandWriteEnd); }},
        {"unknown command",
         {},
         [](Session& s) { return static_cast<Refusals&>(s).commandCode(77); }},
        {"link state out of range",
         {},
         [](Session& s) { return static_cast<Refusals&>(s).commandCode(kCommandLinkState, 2); }},
    };
    for (const RefusalCase& c : cases) {
        run(c);
        // HasFailure stays true once something has failed, so the loop ends at the first failing
        // case and the later ones do not run.
        if (HasFailure()) return;
    }
}

// A refusal with an occurrence refuses only that one request of its kind or
// code, counted from termsim's start; requests of other kinds do not count.
TEST_F(Refusals, AnOccurrenceRefusesOnlyThatRequest) {
    using Step = long (*)(Refusals&);
    // The lambdas capture nothing, which lets them convert to the plain function pointer Step.
    // They take the fixture as an argument instead.
    const Step readInfo = [](Refusals& s) { return s.readKind(kDataDeviceInfo); };
    const Step linkState = [](Refusals& s) { return s.commandCode(kCommandLinkState); };
    const Step writeAll = [](Refusals& s) { return s.writePackage(); };
    // Results pair with steps by position. In "second read" the link-state command between the
    // reads is not counted, so the refusal falls on the third step, which is the second read.
    // Options for the same code add up, and their order does not matter: @3 given before @1 still
    // refuses the first and the third. An option without an occurrence refuses each read, with or
    // without an @1 beside it.
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::vector<Step> steps;
        std::vector<long> results;
    } cases[] = {
        {"second read",
         {"--refuse", "read:19@2"},
         {readInfo, linkState, readInfo, readInfo},
         {ZQ_OK, ZQ_OK, ZQ_ERR_REFUSED, ZQ_OK}},
        {"first command",
         {"--refuse", "command:129@1"},
         {linkState, readInfo, linkState},
         {ZQ_ERR_REFUSED, ZQ_OK, ZQ_OK}},
        {"first and third command",
         {"--refuse", "command:129@3", "--refuse", "command:129@1"},
         {linkState, linkState, linkState, linkState},
         {ZQ_ERR_REFUSED, ZQ_OK, ZQ_ERR_REFUSED, ZQ_OK}},
        {"second write",
         {"--refuse", "write:25@2"},
         {writeAll, writeAll, writeAll},
         {ZQ_OK, ZQ_ERR_REFUSED, ZQ_OK}},
        {"every read besides",
         {"--refuse", "read:19@1", "--refuse", "read:19"},
         {readInfo, readInfo},
         {ZQ_ERR_REFUSED, ZQ_ERR_REFUSED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        work_.clear();
        start(c.options);
        // A failed ASSERT inside start returns from start alone, so this check keeps the steps
        // from running on a terminal that did not come up.
        if (HasFatalFailure()) return;
        std::vector<long> results;
        for (Step step : c.steps) results.push_back(step(*this));
        // Comparing the whole lists shows on failure which request was refused instead of the
        // expected one.
        EXPECT_EQ(c.results, results);
    }
}

TEST_F(Session, AFailedCheckNeverChangesWhatIsCommitted) {
    start({});
    const std::vector<uint8_t> first = makePackage({500, 500, 500, 500, 500, 500}, 3);
    ASSERT_EQ(write(first), ZQ_OK);
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);

    // Lengths that do not add up: the write is staged, the commit refused.
    std::vector<uint8_t> malformed = makePackage({400, 400, 400, 400, 400, 400}, 4);
    // One byte past the last block makes the package longer than the lengths in its header add up
    // to. Staging does not look at that; the commit does.
    malformed.push_back(0);
    ASSERT_EQ(write(malformed), ZQ_OK);
    EXPECT_EQ(command(kCommandWriteEnd), ZQ_ERR_REFUSED);
    EXPECT_EQ(stored("package.bin"), first);
    // The refused commit dropped the staged data: a second try has nothing.
    EXPECT_EQ(command(kCommandWriteEnd), ZQ_ERR_REFUSED);
    EXPECT_EQ(stored("package.bin"), first);
    // Playing still works because the refused commits left the first package in place.
    EXPECT_EQ(command(kCommandPlayWave), ZQ_OK);
}

TEST_F(Session, ALinkDroppedMidTransferFailsAndKeepsThePreviousPackage) {
    start({});
    const std::vector<uint8_t> first = makePackage({2000, 2000, 2000, 2000, 2000, 2000}, 5);
    ASSERT_EQ(write(first), ZQ_OK);
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);

    // This second start does not clear the work area, so the first package is still in the store.
    // The drop at 50000 falls inside the 90,000 bytes of audio that follow, after the transfer has
    // begun and before it can finish.
    start({"--drop-after", "50000"});
    const std::vector<uint8_t> second = makePackage({30000, 30000, 30000, 0, 0, 0}, 6);
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(write(second), ZQ_ERR_LINK);
    // The dropped link must be noticed as such: the write ends before a single time-out has
    // passed, with ZQ_ERR_LINK and not ZQ_ERR_TIMEOUT.
    EXPECT_LT(Clock::now() - began, std::chrono::milliseconds(kTimeoutMs));
    EXPECT_EQ(stored("package.bin"), first);
    EXPECT_NE(requests().find("\"status\":\"broken\""), std::string::npos) << requests();
}

TEST_F(Session, DamagedFramesAreResentAndTheCommitIsExact) {
    // A bare number damages every so many frames, while "data:" and "reply:" limit the count to
    // frames of that sort. Lost data and lost acknowledgements are therefore tried apart as well
    // as together.
    for (const char* every : {"5", "2", "data:3", "reply:4"}) {
        start({"--corrupt-every", every});
        const std::vector<uint8_t> package = makePackage({10000, 10000, 0, 10000, 999, 5}, 7);
        ASSERT_EQ(write(package, 512), ZQ_OK) << every;
        ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK) << every;
        EXPECT_EQ(stored("package.bin"), package) << every;
        uint8_t record[kDeviceRecordSize];
        // A read after the commit shows that the recoveries left the session in step with the
        // terminal.
        EXPECT_EQ(session_->readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, nullptr,
                                     kTimeoutMs),
                  ZQ_OK)
            << every;
    }
}

// Answers a broken session left on a line must not pass for the next
// session's: each session numbers its requests from a start of its own.
TEST_F(Session, SessionsOneAfterTheOtherNumberTheirRequestsApart) {
    start({});
    std::vector<uint32_t> firsts;
    for (int session = 0; session < 3; ++session) {
        uint32_t first = 0;
        // A further session on the fixture's own link, gone at the end of each round. Its observer
        // sees the frames in both directions; '>' marks those sent, and the four bytes at offset 5
        // hold the request's number. Only the first one sent is kept.
        proto::client::ClientSession numbered(
            *link_, [&first](char direction, const uint8_t* frame, size_t) {
                if (direction == '>' && first == 0) first = proto::getU32(frame + 5);
            });
        uint8_t record[kDeviceRecordSize];
        ASSERT_EQ(numbered.readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, nullptr,
                                    kTimeoutMs),
                  ZQ_OK);
        // Zero stands for "no frame seen yet" in the observer, so a session's first number must
        // not be zero.
        EXPECT_NE(first, 0u);
        for (uint32_t earlier : firsts) EXPECT_NE(first, earlier);
        firsts.push_back(first);
    }
}

TEST_F(Session, ARepeatedRequestIsAnsweredAgainButActedOnOnce) {
    // Replies: begin 1, data 2, end 3, command 28 4: the commit's reply is
    // damaged, the client asks again and must get the first answer again.
    start({"--corrupt-every", "reply:4"});
    const std::vector<uint8_t> package = makePackage({100, 100, 100, 100, 100, 100}, 11);
    ASSERT_EQ(write(package), ZQ_OK);
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);
    EXPECT_EQ(stored("package.bin"), package);
    const std::string log = requests();
    // Counts the log entries for command 28, the commit. Two would mean that the repeated request
    // was carried out again instead of being answered with the first reply.
    size_t commits = 0;
    for (size_t at = log.find("\"code\":28"); at != std::string::npos;
         at = log.find("\"code\":28", at + 1)) {
        ++commits;
    }
    EXPECT_EQ(commits, 1u) << log;
}

// With each reply damaged, asking again cannot help. The session must give up before the time-out
// and say that answers came but were unreadable, which tells a bad line from a silent terminal.
TEST_F(Session, RepliesThatAlwaysArriveDamagedEndInBadReplyNotATimeOut) {
    start({"--corrupt-every", "reply:1"});
    uint8_t record[kDeviceRecordSize];
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(session_->readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, nullptr,
                                 kTimeoutMs),
              ZQ_ERR_BAD_REPLY);
    EXPECT_LT(Clock::now() - began, std::chrono::milliseconds(kTimeoutMs));
}

TEST_F(Session, DelayedRepliesStillComplete) {
    start({"--delay-ms", "40"});
    const std::vector<uint8_t> package = makePackage({20000, 0, 0, 0, 0, 20000}, 8);
    ASSERT_EQ(write(package), ZQ_OK);
    ASSERT_EQ(command(kCommandWriteEnd), ZQ_OK);
    EXPECT_EQ(stored("package.bin"), package);
}

TEST_F(Session, ASilentTerminalTimesOutWithinEachWait) {
    start({"--silent"});
    const unsigned timeoutMs = 300;
    uint8_t record[kDeviceRecordSize];
    Clock::time_point began = Clock::now();
    EXPECT_EQ(
        session_->readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, nullptr, timeoutMs),
        ZQ_ERR_TIMEOUT);
    auto elapsed = Clock::now() - began;
    // The wait may end 20 ms early or 700 ms late, so with a time-out of 300 ms it must take at
    // least 280 ms and less than 1000 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(timeoutMs - 20));
    EXPECT_LT(elapsed, std::chrono::milliseconds(timeoutMs + 700));

    const std::vector<uint8_t> package = makePackage({100, 0, 0, 0, 0, 0}, 1);
    began = Clock::now();
    // Calls writeData directly because the write helper would use kTimeoutMs instead of the short
    // time-out. The limit is the same as for the read: a write that gets no answer must not add up
    // several waits.
    EXPECT_EQ(session_->writeData(kDataWavePackage, package.data(), 118, 1024, nullptr, timeoutMs,
                                  nullptr),
              ZQ_ERR_TIMEOUT);
    elapsed = Clock::now() - began;
    EXPECT_LT(elapsed, std::chrono::milliseconds(timeoutMs + 700));
}

// Every fourth data frame is damaged, so blocks are sent again while progress is reported. The
// resends must not make the count fall or report the total twice.
TEST_F(Session, ProgressRisesToTheTotal) {
    start({"--corrupt-every", "data:4"});
    const std::vector<uint8_t> package = makePackage({20000, 20000, 20000, 0, 0, 1}, 10);
    std::vector<uint32_t> acked;
    const auto total = static_cast<uint32_t>(package.size());
    bool totalsMatch = true;
    ASSERT_EQ(write(package, 1024,
                    [&](uint32_t done, uint32_t all) {
                        acked.push_back(done);
                        totalsMatch = totalsMatch && all == total;
                    }),
              ZQ_OK);
    ASSERT_FALSE(acked.empty());
    EXPECT_TRUE(totalsMatch);
    // Equal neighbours pass this check; the count below is what demands that the total appears
    // exactly once.
    EXPECT_TRUE(std::is_sorted(acked.begin(), acked.end()));
    EXPECT_EQ(acked.back(), total);
    EXPECT_EQ(std::count(acked.begin(), acked.end(), total), 1);
}

TEST_F(Session, DisconnectEndsTheLink) {
    start({});
    EXPECT_EQ(session_->disconnect(kTimeoutMs), ZQ_OK);
    uint8_t record[kDeviceRecordSize];
    // After a disconnect the session reports the link as gone instead of waiting for an answer.
    EXPECT_EQ(session_->readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, nullptr,
                                 kTimeoutMs),
              ZQ_ERR_LINK);
}

// A null buffer with a length that is not zero is reported as the caller's mistake, for reads and
// writes alike, and not as a link or terminal error.
TEST_F(Session, NullBufferIsAnArgumentError) {
    start({});
    EXPECT_EQ(session_->readData(kDataDeviceInfo, nullptr, kDeviceRecordSize, nullptr, nullptr,
                                 kTimeoutMs),
              ZQ_ERR_ARGUMENT);
    EXPECT_EQ(
        session_->writeData(kDataWavePackage, nullptr, 10, 1024, nullptr, kTimeoutMs, nullptr),
        ZQ_ERR_ARGUMENT);
}

}  // namespace
