// Offered writes to a terminal that takes zlib: the stream goes deflated,
// and the terminal commits the package byte for byte, held slots or not. One
// that does not take it gets the stream as it is.
#include <gtest/gtest.h>

#include <array>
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
