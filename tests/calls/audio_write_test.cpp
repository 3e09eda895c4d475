// Offered writes to a terminal that takes audio coding: each slot that goes
// travels as audio or, where that is smaller, deflated, and the terminal
// commits the package byte for byte, held slots or not. A terminal that
// takes zlib but not audio coding gets the deflated stream of before.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client_session.h"
#include "data_trace.h"
#include "messages.h"
#include "slot_packages.h"
#include "termsim_session.h"
#include "test_fixtures.h"
#include "wave_package.h"
#include "write_offer.h"
#include "zlib_stream.h"

namespace {

class AudioWrite : public TracedSession {
protected:
    // Writes and commits `package`; the data bytes it sent.
    uint64_t writeAndCommit(const std::vector<uint8_t>& package) {
        trace_ = DataTrace();
        traceSession();
        EXPECT_EQ(session_->writeData(proto::kDataWavePackage, package.data(),
                                      static_cast<uint32_t>(package.size()), 0, nullptr, kTimeoutMs,
                                      nullptr),
                  ZQ_OK)
            << requests();
        EXPECT_EQ(session_->command(proto::kCommandWriteEnd, 0, nullptr, kTimeoutMs), ZQ_OK)
            << requests();
        EXPECT_EQ(termsim::readWholeFile(terminal_->storePath("package.bin")),
                  std::string(package.begin(), package.end()));
        return trace_.bytesSent();
    }
};

Slots withSlot(Slots slots, int slot, Block block) {
    slots[slot] = std::move(block);
    return slots;
}

TEST_F(AudioWrite, SendsLessThanZlibAndNeverMore) {
    struct Case {
        const char* name;
        Slots slots;
        double mostAgainstZlib;  // bytes sent against the deflated package's
    };
    const Case cases[] = {
        {"speech", sixOf(speechLike, 20000), 0.8},
        {"speech and one slot of hiss", withSlot(sixOf(speechLike, 20000), 2, hissing(20000, 5)),
         0.9},
        {"noise that nothing shrinks", sixOf(noisy, 20000), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> package = packageOf(c.slots);
        startOnEmptyStore({"--offer-features", "15"});
        const uint64_t sent = writeAndCommit(package);
        const size_t deflated = proto::deflateStream(package).size();
        std::printf("  %-28s %.3f of the package, %.3f of zlib's\n", c.name,
                    static_cast<double>(sent) / package.size(),
                    static_cast<double>(sent) / deflated);
        EXPECT_LE(sent, c.mostAgainstZlib * deflated);
        EXPECT_LE(sent, package.size() + 5 * 7);
        EXPECT_EQ(sent, proto::streamAsSent(package, proto::kKnownFeatures,
                                            proto::wavepkg::decodeHeader(package.data()), 0)
                            .size());
    }
}

// One slot changed: only it goes, as audio; the terminal builds the rest
// from what it holds.
TEST_F(AudioWrite, HeldSlotsAndAudioTogether) {
    const Slots before = sixOf(speechLike, 20000);
    startOnEmptyStore({"--offer-features", "15"});
    writeAndCommit(packageOf(before));
    const std::vector<uint8_t> package = packageOf(withSlot(before, 3, speechLike(20000, 40)));
    const uint64_t sent = writeAndCommit(package);
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, proto::deflateBytes(package.data() + 18 + 3 * 20000, 20000).size());
    EXPECT_EQ(countOf(requests(), "\"held\":" + std::to_string(package.size() - 20000)), 1u)
        << requests();
}

// The record of a terminal of before states zlib without audio coding; the
// library's offer then goes as it did, deflated whole.
TEST_F(AudioWrite, ATerminalWithoutItGetsTheDeflatedStream) {
    const std::vector<uint8_t> package = packageOf(sixOf(speechLike, 20000));
    startOnEmptyStore({"--offer-features", "7"});
    std::vector<uint8_t> record(proto::kDeviceRecordSize);
    ASSERT_EQ(
        session_->readData(proto::kDataDeviceInfo, record.data(),
                           static_cast<uint32_t>(record.size()), nullptr, nullptr, kTimeoutMs),
        ZQ_OK);
    EXPECT_EQ(proto::statedOfferFeatures(record), 7);
    EXPECT_EQ(writeAndCommit(package), proto::deflateStream(package).size());
}

}  // namespace
