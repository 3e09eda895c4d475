// Offered writes to a terminal that takes zlib: the stream goes deflated,
// and the terminal commits the package byte for byte, held slots or not. One
// that does not take it gets the stream as it is.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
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

// 8-bit samples of a voice-like sound: a few slow partials and a little
// noise, quiet between words.
Block speechLike(size_t length, unsigned seed) {
    Block block(length);
    uint32_t noise = seed * 2654435761u + 1;
    for (size_t i = 0; i < length; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double envelope = (i / 2000) % 3 == 2 ? 0.0 : 1.0;
        const double t = static_cast<double>(i);
        const double voice = 30 * std::sin(t * 0.06 * (1 + seed % 3)) + 12 * std::sin(t * 0.21);
        block[i] = static_cast<uint8_t>(128 + envelope * voice + static_cast<int>(noise >> 30) - 2);
    }
    return block;
}

Block noisy(size_t length, unsigned seed) {
    Block block(length);
    uint32_t state = seed * 2654435761u + 7;
    for (uint8_t& byte : block) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 23);
    }
    return block;
}

template <typename Make>
Slots sixOf(Make make, size_t length) {
    Slots slots;
    for (int k = 0; k < wavepkg::kSlotCount; ++k) slots[k] = make(length, k + 1);
    return slots;
}

class CompressedWrite : public TracedSession {
protected:
    void writeAndCommit(const std::vector<uint8_t>& package) {
        ASSERT_EQ(session_->writeData(proto::kDataWavePackage, package.data(),
                                      static_cast<uint32_t>(package.size()), 0, nullptr, kTimeoutMs,
                                      nullptr),
                  ZQ_OK)
            << requests();
        ASSERT_EQ(session_->command(proto::kCommandWriteEnd, 0, nullptr, kTimeoutMs), ZQ_OK)
            << requests();
        EXPECT_EQ(termsim::readWholeFile(terminal_->storePath("package.bin")),
                  std::string(package.begin(), package.end()));
    }
};

TEST_F(CompressedWrite, CommitsThePackageByteForByteWhateverIsSent) {
    struct Case {
        const char* name;
        Slots slots;
        const char* features;  // what termsim takes of the offer
        double mostSent;       // data bytes sent, at most, against the package
        double leastSent;
    };
    const Case cases[] = {
        {"speech, compressed", sixOf(speechLike, 20000), "3", 0.7, 0.0},
        {"noise, compressed", sixOf(noisy, 20000), "3", 1.01, 0.99},
        {"speech, not compressed", sixOf(speechLike, 20000), "1", 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOnEmptyStore({"--offer-features", c.features});
        trace_ = DataTrace();
        traceSession();
        const std::vector<uint8_t> package = packageOf(c.slots);
        writeAndCommit(package);
        const double sent = static_cast<double>(trace_.bytesSent()) / package.size();
        std::printf("  %-24s %.3f of the package sent\n", c.name, sent);
        EXPECT_LE(sent, c.mostSent);
        EXPECT_GE(sent, c.leastSent);
    }
}

TEST_F(CompressedWrite, HeldSlotsAndCompressionTogether) {
    const Slots before = sixOf(speechLike, 20000);
    startOnEmptyStore({"--offer-features", "3"});
    writeAndCommit(packageOf(before));
    Slots after = before;
    after[3] = speechLike(20000, 40);
    trace_ = DataTrace();
    traceSession();
    const std::vector<uint8_t> package = packageOf(after);
    writeAndCommit(package);
    EXPECT_GT(trace_.bytesSent(), 0u);
    EXPECT_LT(trace_.bytesSent(), 20000u);
    EXPECT_EQ(countOf(requests(), "\"held\":" + std::to_string(package.size() - 20000)), 1u)
        << requests();
}

}  // namespace
