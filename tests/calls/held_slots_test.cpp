// Writes that offer the package: the terminal answers which slots of its
// committed package it holds, only the others travel, and what it commits is
// the new package byte for byte whatever it held. A terminal that builds
// another package from what it claims to hold gets the whole package in the
// same call; one that knows no offers gets the plain write.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client_session.h"
#include "data_trace.h"
#include "messages.h"
#include "slot_packages.h"
#include "termsim_session.h"
#include "test_fixtures.h"
#include "wave_package.h"

namespace {

using proto::kCommandWriteEnd;
using proto::kDataWavePackage;
using termsim::LinkKind;

// Sample bytes that differ with the seed at every position.
Block samples(size_t length, uint8_t seed) {
    Block block(length);
    for (size_t i = 0; i < length; ++i)
        block[i] = static_cast<uint8_t>(i * 7 + seed * 31 + i / 251);
    return block;
}

const Slots kPrompts = {samples(3000, 1), samples(2000, 2), {},
                        samples(4000, 4), samples(1000, 5), samples(500, 6)};

Slots with(Slots slots, int slot, Block block) {
    slots[slot] = std::move(block);
    return slots;
}

class HeldSlots : public TracedSession {
protected:
    void startTraced(const std::vector<std::string>& extra, LinkKind kind = LinkKind::Tcp) {
        start(extra, kind);
        traceSession();
    }

    // Writes and commits `package`; the terminal must hold exactly it.
    void writeAndCommit(const std::vector<uint8_t>& package,
                        const proto::client::ProgressFn& progress) {
        uint16_t status = 0xFFFF;
        ASSERT_EQ(session_->writeData(kDataWavePackage, package.data(),
                                      static_cast<uint32_t>(package.size()), 0, &status, kTimeoutMs,
                                      progress),
                  ZQ_OK)
            << "status " << status << "\n"
            << requests();
        ASSERT_EQ(session_->command(kCommandWriteEnd, 0, nullptr, kTimeoutMs), ZQ_OK) << requests();
        EXPECT_EQ(termsim::readWholeFile(terminal_->storePath("package.bin")),
                  std::string(package.begin(), package.end()));
    }

    // Progress reports of one write: never decreasing, the last at the total.
    void expectRisingToTotal(const std::vector<uint32_t>& reported, uint32_t total) {
        ASSERT_FALSE(reported.empty());
        for (size_t i = 1; i < reported.size(); ++i) EXPECT_LE(reported[i - 1], reported[i]);
        EXPECT_EQ(reported.back(), total);
    }

    size_t logged(const std::string& part) const { return countOf(requests(), part); }
};

struct HeldCase {
    const char* name;
    bool commitFirst;  // the terminal holds kPrompts' package before the write
    Slots written;
    uint32_t dataSent;  // bytes the write sends
};

const HeldCase kHeldCases[] = {
    {"nothing committed", false, kPrompts, 18 + 3000 + 2000 + 4000 + 1000 + 500},
    {"the same package", true, kPrompts, 0},
    {"one slot changed", true, with(kPrompts, 3, samples(4000, 40)), 4000},
    {"one slot longer", true, with(kPrompts, 1, samples(2500, 2)), 18 + 2500},
    {"a slot added", true, with(kPrompts, 2, samples(700, 3)), 18 + 700},
    {"a slot removed", true, with(kPrompts, 0, {}), 18},
    // Holding is by position: a prompt moved to another slot travels again.
    {"two slots swapped", true, with(with(kPrompts, 0, kPrompts[4]), 4, kPrompts[0]),
     18 + 1000 + 3000},
};

class HeldSlotsOverLink : public HeldSlots, public ::testing::WithParamInterface<LinkKind> {};

TEST_P(HeldSlotsOverLink, OnlyWhatIsNotHeldIsSentAndTheCommitIsTheNewPackage) {
    for (const HeldCase& c : kHeldCases) {
        SCOPED_TRACE(c.name);
        startOnEmptyStore({}, GetParam());
        if (c.commitFirst) writeAndCommit(packageOf(kPrompts), nullptr);
        trace_ = DataTrace();
        startTraced({}, GetParam());
        const std::vector<uint8_t> package = packageOf(c.written);
        std::vector<uint32_t> reported;
        writeAndCommit(package,
                       [&reported](uint32_t acked, uint32_t) { reported.push_back(acked); });
        EXPECT_EQ(trace_.bytesSent(), c.dataSent);
        expectRisingToTotal(reported, static_cast<uint32_t>(package.size()));
        const uint32_t held = static_cast<uint32_t>(package.size()) - c.dataSent;
        const std::string line =
            "\"op\":\"write\",\"kind\":25,\"bytes\":" + std::to_string(package.size()) +
            ",\"status\":\"ok\"" + (held != 0 ? ",\"held\":" + std::to_string(held) : "") + "}";
        EXPECT_EQ(logged(line), 1u) << requests();
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, HeldSlotsOverLink,
                         ::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const ::testing::TestParamInfo<LinkKind>& info) {
                             return std::string(termsim::linkKindName(info.param));
                         });

// A terminal that answers slots as held whose bytes it does not have (a
// damaged store, a digest that collides, a slot it never had) builds another
// package: the end of data says so, and the library writes the whole package
// plainly in the same call. Nothing wrong is ever committed.
TEST_F(HeldSlots, APackageBuiltFromWrongHeldSlotsIsCaughtAndSentWhole) {
    startOnEmptyStore({});
    writeAndCommit(packageOf(kPrompts), nullptr);
    startTraced({"--claim-held"});
    // Slot 3 differs in its bytes only; slot 2 the terminal never had.
    const std::vector<uint8_t> package =
        packageOf(with(with(kPrompts, 3, samples(4000, 40)), 2, samples(600, 9)));
    std::vector<uint32_t> reported;
    writeAndCommit(package, [&reported](uint32_t acked, uint32_t) { reported.push_back(acked); });
    expectRisingToTotal(reported, static_cast<uint32_t>(package.size()));
    // The offered write sent the new header only; then the whole package went.
    EXPECT_EQ(trace_.bytesSent(), 18 + package.size());
    EXPECT_EQ(logged("\"status\":\"mismatch\""), 1u) << requests();
    EXPECT_EQ(logged("\"bytes\":" + std::to_string(package.size()) + ",\"status\":\"ok\"}"), 1u)
        << requests();
}

// An older terminal answers the offer as a begin it cannot read; the library
// writes plainly and offers no more on that connection. The plain write is
// also what an older library sends a new terminal (see the mismatch above).
TEST_F(HeldSlots, AnOlderTerminalGetsThePlainWrite) {
    startOnEmptyStore({"--old-terminal"});
    startTraced({"--old-terminal"});
    writeAndCommit(packageOf(kPrompts), nullptr);
    trace_ = DataTrace();
    const std::vector<uint8_t> changed = packageOf(with(kPrompts, 3, samples(4000, 40)));
    writeAndCommit(changed, nullptr);
    EXPECT_EQ(trace_.bytesSent(), changed.size());
    EXPECT_EQ(logged("\"op\":\"write\",\"kind\":25,\"bytes\":0,\"status\":\"bad-request\"}"), 1u)
        << requests();
    EXPECT_EQ(logged("\"held\""), 0u) << requests();
}

// The device record says whether the terminal takes offers: read first, as
// the program's write does, an older terminal is never offered anything and
// sees exactly the plain write, while a newer one still gets the offer.
TEST_F(HeldSlots, TheDeviceRecordTellsWhetherToOffer) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        uint64_t sentAgain;  // data bytes of the same package written again
    };
    const std::vector<uint8_t> package = packageOf(kPrompts);
    const Case cases[] = {
        {"a terminal that takes offers", {}, 0},
        {"an older terminal", {"--old-terminal"}, package.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOnEmptyStore(c.options);
        startTraced(c.options);
        uint8_t record[proto::kDeviceRecordSize];
        ASSERT_EQ(session_->readData(proto::kDataDeviceInfo, record, sizeof record, nullptr,
                                     nullptr, kTimeoutMs),
                  ZQ_OK);
        writeAndCommit(package, nullptr);
        trace_ = DataTrace();
        writeAndCommit(package, nullptr);
        EXPECT_EQ(trace_.bytesSent(), c.sentAgain);
        EXPECT_EQ(logged("bad-request"), 0u) << requests();
    }
}

}  // namespace
