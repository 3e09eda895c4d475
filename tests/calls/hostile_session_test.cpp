// ClientSession against a terminal that turns hostile at one request and from
// then on sends what answers nothing: stray sequence numbers, a lone marker
// byte at a time, a frame trickled byte by byte, or valid frames that answer
// nothing new. Every call must still end within the bound of its time-out,
// with the result a silent terminal gives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client_session.h"
#include "hostile_terminal.h"
#include "messages.h"
#include "package_identity.h"
#include "runner.h"
#include "serial_link.h"
#include "tcp_link.h"
#include "test_fixtures.h"

namespace {

using hostile::Behaviour;
using hostile::Mode;
using proto::FrameType;
using termsim::LinkKind;
using Clock = std::chrono::steady_clock;

// Room for a loaded machine: the bound itself is the time-out.
constexpr long kSlackMs = 1000;
// The terminal gives up this long after its time-out has passed, so that a
// call that overruns still ends and the overrun is measured.
constexpr unsigned kHoldBeyondMs = 3000;

struct ModeCase {
    Mode mode;
    unsigned everyMs;
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
    *out << hostile::modeName(mode.mode) << " every " << mode.everyMs << " ms";
}

// Each period is shorter than the time-outs below, and the trickle's shorter
// than the inter-byte time-out, so that none of them lets a wait run out on
// its own.
constexpr ModeCase kModes[] = {
    {Mode::StraySequence, 300},
    {Mode::GarbageByte, 100},
    {Mode::TrickledFrame, 400},
    {Mode::EndlessFrames, 20},
};

struct CallCase {
    const char* name;
    FrameType at;  // the request the terminal turns hostile at
    unsigned timeoutMs;
    std::function<long(proto::client::ClientSession&, unsigned timeoutMs)> run;
    // In the data phase the sender resends unanswered blocks; a block that has
    // used up its sends ends the write as a broken link, which may come just
    // before the time-out does. Either way the write must end within its bound.
    bool mayRunOutOfResends = false;
};

long readDeviceInfo(proto::client::ClientSession& session, unsigned timeoutMs) {
    uint8_t record[proto::kDeviceRecordSize];
    return session.readData(proto::kDataDeviceInfo, record, sizeof record, nullptr, nullptr,
                            timeoutMs);
}

long readIdentity(proto::client::ClientSession& session, unsigned timeoutMs) {
    proto::PackageIdentity identity;
    return session.readPackageIdentity(identity, nullptr, timeoutMs);
}

long writePackage(proto::client::ClientSession& session, unsigned timeoutMs) {
    // More blocks than the window holds, so that the window fills and slides.
    const std::vector<uint8_t> package = termsim::makePackage({4000, 3000, 2000, 1000, 500, 0}, 3);
    return session.writeData(proto::kDataWavePackage, package.data(),
                             static_cast<uint32_t>(package.size()), 1024, nullptr, timeoutMs,
                             nullptr);
}

// The honest part before the hostile request (a begin, some data) takes a
// few milliseconds on these links: the slack covers it.
const std::vector<CallCase>& callCases() {
    static const std::vector<CallCase> cases = {
        {"read", FrameType::ReadRequest, 1000, readDeviceInfo},
        {"identity read", FrameType::ReadRequest, 1000, readIdentity},
        {"write, begin", FrameType::WriteBegin, 1000, writePackage},
        {"write, data", FrameType::WriteData, 1000, writePackage, true},
        {"write, end of data", FrameType::WriteEnd, 1000, writePackage},
        {"write-end command", FrameType::Command, 1500,
         [](proto::client::ClientSession& session, unsigned timeoutMs) {
             return session.command(proto::kCommandWriteEnd, 0, nullptr, timeoutMs);
         }},
        {"disconnect", FrameType::Disconnect, 1000,
         [](proto::client::ClientSession& session, unsigned timeoutMs) {
             return session.disconnect(timeoutMs);
         }},
    };
    return cases;
}

// A hostile terminal on one link kind and a client link to it.
class HostileLink {
public:
    HostileLink(LinkKind kind, const Behaviour& behaviour, std::string& error) {
        if (kind == LinkKind::Tcp) {
            terminal_ = hostile::HostileTerminal::listen(behaviour, error);
            if (terminal_) take(links::TcpLink::open("127.0.0.1", terminal_->port(), 2000), error);
            return;
        }
        line_ = std::make_unique<fixture::SerialPair>(error);
        if (!line_->valid()) return;
        terminal_ = hostile::HostileTerminal::serveSerial(behaviour, line_->terminalEnd(),
                                                          termsim::kTestBaud, error);
        if (terminal_) take(links::SerialLink::open(line_->clientEnd(), termsim::kTestBaud), error);
    }

    proto::Link* link() { return link_.get(); }

private:
    void take(links::Opened<proto::Link> opened, std::string& error) {
        link_ = std::move(opened.link);
        if (!link_) error = opened.error;
    }

    std::unique_ptr<fixture::SerialPair> line_;
    std::unique_ptr<hostile::HostileTerminal> terminal_;
    std::unique_ptr<proto::Link> link_;
};

using Param = std::tuple<LinkKind, ModeCase>;

class HostileTerminalCalls : public ::testing::TestWithParam<Param> {};

TEST_P(HostileTerminalCalls, EveryCallEndsWithinItsTimeOut) {
    const LinkKind kind = std::get<0>(GetParam());
    const ModeCase mode = std::get<1>(GetParam());
    for (const CallCase& call : callCases()) {
        Behaviour behaviour;
        behaviour.mode = mode.mode;
        behaviour.at = call.at;
        behaviour.everyMs = mode.everyMs;
        behaviour.holdMs = call.timeoutMs + kHoldBeyondMs;
        std::string error;
        HostileLink peer(kind, behaviour, error);
        ASSERT_TRUE(peer.link()) << error;
        proto::client::ClientSession session(*peer.link());

        const Clock::time_point began = Clock::now();
        const long result = call.run(session, call.timeoutMs);
        const long elapsedMs = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count());
        const long boundMs = static_cast<long>(call.timeoutMs);
        std::printf("  %-7s %-8s %-19s %s after %5ld ms (bound %ld ms)\n",
                    termsim::linkKindName(kind), hostile::modeName(mode.mode), call.name,
                    ZQ_ResultText(result), elapsedMs, boundMs);
        std::fflush(stdout);
        EXPECT_LE(elapsedMs, boundMs + kSlackMs) << call.name;
        if (call.mayRunOutOfResends && result == ZQ_ERR_LINK) continue;
        EXPECT_EQ(result, ZQ_ERR_TIMEOUT) << call.name << ": " << ZQ_ResultText(result);
        // Nothing ends a wait early: the hostile output never passes for an answer.
        EXPECT_GE(elapsedMs, boundMs - 50) << call.name;
    }
}

// A terminal that claims to hold a part the offered package lacks, or more
// of the stream than there is, answers with a malformed reply, not a
// time-out: the write ends, nothing sent. (One that claims slots the package
// has but it does not hold is caught by the package check: see
// held_slots_test.cpp.)
TEST(HostileOfferReplies, HoldingWhatTheOfferLacksIsAMalformedReply) {
    struct Case {
        const char* name;
        int held;
        uint32_t resumeFrom;
    };
    const Case cases[] = {
        {"slot 5, absent from the package", 0x20, 0},
        {"bit 7, no part", 0x80, 0},
        {"a resume offset past the end", -1, 0x7FFFFFFF},
        {"a byte resumed of a stream that is empty", 0x5F, 1},
    };
    for (const Case& c : cases) {
        Behaviour behaviour;
        behaviour.at = FrameType::Disconnect;  // honest until then
        behaviour.offerHeld = c.held;
        behaviour.offerResumeFrom = c.resumeFrom;
        std::string error;
        HostileLink peer(LinkKind::Tcp, behaviour, error);
        ASSERT_TRUE(peer.link()) << error;
        proto::client::ClientSession session(*peer.link());
        EXPECT_EQ(writePackage(session, 1000), ZQ_ERR_BAD_REPLY) << c.name;
    }
}

// An identity read's answer that no package can have is a malformed reply,
// never an identity: a caller would take a terminal for holding what it
// cannot hold, and plan a write on it.
TEST(HostileIdentityReplies, AnAnswerNoPackageCanHaveIsAMalformedReply) {
    using Bytes = std::vector<uint8_t>;
    const auto reply = [](const proto::PackageIdentity& identity) {
        proto::IdentityReadReply answer;
        answer.identity = identity;
        return proto::encode(answer);
    };
    proto::PackageIdentity held;
    const std::vector<uint8_t> package = termsim::makePackage({300, 0, 200, 0, 0, 0}, 4);
    ASSERT_TRUE(proto::identityOf(package.data(), package.size(), held));
    proto::PackageIdentity absentDigest = held;
    absentDigest.digests[1][0] = 0x01;
    proto::PackageIdentity longerTotal = held;
    longerTotal.total += 1;
    proto::PackageIdentity presentTwice = held;
    presentTwice.header.present[0] = 2;
    proto::PackageIdentity lengthOfAbsent = held;
    lengthOfAbsent.header.length[1] = 5;
    lengthOfAbsent.total += 5;
    Bytes shorter = reply(held);
    shorter.pop_back();
    Bytes longer = reply(held);
    longer.push_back(0);
    Bytes refusalWithMore = {0x01, 0x00, 0x00, 0x00};
    proto::ReadReply record;
    record.record.assign(proto::kDeviceRecordSize, 0);
    const struct {
        const char* name;
        Bytes payload;
        long result;
    } cases[] = {
        {"the package's own identity", reply(held), ZQ_OK},
        {"one byte short", shorter, ZQ_ERR_BAD_REPLY},
        {"one byte long", longer, ZQ_ERR_BAD_REPLY},
        {"a device record", proto::encode(record), ZQ_ERR_BAD_REPLY},
        {"a refusal with more after it", refusalWithMore, ZQ_ERR_BAD_REPLY},
        {"a digest for an absent slot", reply(absentDigest), ZQ_ERR_BAD_REPLY},
        {"a total the header does not add up to", reply(longerTotal), ZQ_ERR_BAD_REPLY},
        {"a presence byte of 2", reply(presentTwice), ZQ_ERR_BAD_REPLY},
        {"a length for an absent slot", reply(lengthOfAbsent), ZQ_ERR_BAD_REPLY},
    };
    for (const auto& c : cases) {
        Behaviour behaviour;
        behaviour.at = FrameType::Disconnect;  // honest but for the identity it answers
        behaviour.identityReply = c.payload;
        std::string error;
        HostileLink peer(LinkKind::Tcp, behaviour, error);
        ASSERT_TRUE(peer.link()) << error;
        proto::client::ClientSession session(*peer.link());
        proto::PackageIdentity identity;
        EXPECT_EQ(session.readPackageIdentity(identity, nullptr, 1000), c.result) << c.name;
        if (c.result == ZQ_OK) {
            EXPECT_EQ(identity, held) << c.name;
        }
    }
}

std::string paramName(const ::testing::TestParamInfo<Param>& info) {
    return std::string(termsim::linkKindName(std::get<0>(info.param))) + "_" +
           hostile::modeName(std::get<1>(info.param).mode);
}

INSTANTIATE_TEST_SUITE_P(LinksAndModes, HostileTerminalCalls,
                         ::testing::Combine(::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                                            ::testing::ValuesIn(kModes)),
                         paramName);

}  // namespace
