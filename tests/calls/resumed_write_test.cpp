// Writes broken off and written again: the terminal keeps what a broken
// offered write received, the next write of the same package is told how
// much and sends only the rest, and what is committed is the package byte
// for byte, once. A write of anything else starts from the beginning.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "client_session.h"
#include "crc32.h"
#include "data_trace.h"
#include "forged_prefix.h"
#include "messages.h"
#include "slot_packages.h"
#include "termsim_session.h"
#include "test_fixtures.h"
#include "wave_package.h"
#include "write_offer.h"

namespace {

using termsim::LinkKind;

// Fixed blocks, so that a cut after a tenth of the stream falls close to it.
constexpr uint32_t kBlockSize = 512;
constexpr unsigned kMostAttempts = 20;

const Slots kSpeech = sixOf(speechLike, 20000);

// What an offered write of a package the terminal holds nothing of sends:
// the package, coded as the terminal takes it.
size_t wireLength(const std::vector<uint8_t>& package, uint16_t taken) {
    return proto::streamAsSent(package, taken, proto::wavepkg::decodeHeader(package.data()), 0)
        .size();
}

// The "resumed" counts of the request log, in order.
std::vector<uint32_t> resumedCounts(const std::string& log) {
    std::vector<uint32_t> counts;
    const std::regex resumed("\"resumed\":([0-9]+)");
    for (auto at = std::sregex_iterator(log.begin(), log.end(), resumed);
         at != std::sregex_iterator(); ++at) {
        counts.push_back(static_cast<uint32_t>(std::stoul((*at)[1])));
    }
    return counts;
}

class ResumedWrite : public TracedSession {
protected:
    // One try on a new connection: its result, and where its data began
    // and how many bytes it sent.
    struct Attempt {
        long result = ZQ_ERR_LINK;
        uint32_t firstOffset = 0;
        uint64_t bytesSent = 0;
        std::vector<uint32_t> reported;
    };

    Attempt attempt(const std::vector<uint8_t>& package) {
        reconnect();
        trace_ = DataTrace();
        traceSession();
        Attempt tried;
        tried.result = session_->writeData(
            proto::kDataWavePackage, package.data(), static_cast<uint32_t>(package.size()),
            kBlockSize, nullptr, kTimeoutMs,
            [&tried](uint32_t acked, uint32_t) { tried.reported.push_back(acked); });
        if (!trace_.sent.empty()) tried.firstOffset = trace_.sent.front().first;
        tried.bytesSent = trace_.bytesSent();
        return tried;
    }

    void commitAndCheck(const std::vector<uint8_t>& package) {
        ASSERT_EQ(session_->command(proto::kCommandWriteEnd, 0, nullptr, kTimeoutMs), ZQ_OK)
            << requests();
        EXPECT_EQ(termsim::readWholeFile(terminal_->storePath("package.bin")),
                  std::string(package.begin(), package.end()));
        const std::string log = requests();
        const std::regex endedWell("\"op\":\"write\"[^\n]*\"status\":\"ok\"");
        EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), endedWell),
                                std::sregex_iterator()),
                  1)
            << log;
    }
};

struct CutCase {
    const char* name;
    const char* features;  // what termsim takes of the offer
    uint16_t taken;        // the same, as a number
};

class CutAtEveryTenth : public ResumedWrite, public ::testing::WithParamInterface<CutCase> {};

// The link drops after every tenth of the stream the terminal receives;
// each write after it starts where the terminal says it stopped, and the
// last one sends only what is left.
TEST_P(CutAtEveryTenth, EachWriteResumesWhereTheLastStoppedAndTheCommitIsExact) {
    const std::vector<uint8_t> package = packageOf(kSpeech);
    const size_t wire = wireLength(package, GetParam().taken);
    const size_t tenth = (wire + 9) / 10;
    startOnEmptyStore(
        {"--offer-features", GetParam().features, "--drop-after", std::to_string(tenth)});
    std::vector<Attempt> attempts;
    do {
        attempts.push_back(attempt(package));
    } while (attempts.back().result != ZQ_OK && attempts.size() < kMostAttempts);
    ASSERT_EQ(attempts.back().result, ZQ_OK) << requests();
    commitAndCheck(package);

    const std::vector<uint32_t> resumed = resumedCounts(requests());
    ASSERT_EQ(resumed.size(), attempts.size() - 1) << requests();
    EXPECT_GE(resumed.size(), 9u) << "a cut at every tenth";
    EXPECT_EQ(attempts.front().firstOffset, 0u);
    for (size_t k = 1; k < attempts.size(); ++k) {
        SCOPED_TRACE("write " + std::to_string(k + 1));
        EXPECT_EQ(attempts[k].result == ZQ_OK, k + 1 == attempts.size());
        if (k > 1) {
            EXPECT_GT(resumed[k - 1], resumed[k - 2]);
        }
        if (attempts[k].bytesSent != 0) {
            EXPECT_EQ(attempts[k].firstOffset, resumed[k - 1]);
        }
        // What the terminal has counts as acknowledged from the start.
        ASSERT_FALSE(attempts[k].reported.empty());
        EXPECT_GT(attempts[k].reported.front(), 0u);
    }
    EXPECT_EQ(attempts.back().bytesSent, wire - resumed.back());
}

const CutCase kCutCases[] = {
    {"Plain", "5", 5},
    {"Compressed", "7", 7},
    {"AudioCoded", "15", 15},
};

INSTANTIATE_TEST_SUITE_P(Streams, CutAtEveryTenth, ::testing::ValuesIn(kCutCases),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                             return std::string(info.param.name);
                         });

// What a broken write received serves only the same stream, within the
// time the terminal keeps it: another package, or a terminal that keeps
// nothing, starts from the beginning again (and is cut at the same place).
TEST_F(ResumedWrite, OnlyTheSameStreamIsResumed) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        LinkKind kind;
        Slots written;  // after the broken write of kSpeech
        bool resumes;
    };
    Slots changed = kSpeech;
    changed[5] = speechLike(20000, 60);
    const std::string half = std::to_string(packageOf(kSpeech).size() / 2);
    const Case cases[] = {
        {"the same package over a serial line", {}, LinkKind::Serial, kSpeech, true},
        {"one slot changed", {}, LinkKind::Tcp, changed, false},
        {"a terminal that keeps nothing", {"--resume-keep", "0"}, LinkKind::Tcp, kSpeech, false},
        {"a terminal that does not take resume",
         {"--offer-features", "1"},
         LinkKind::Tcp,
         kSpeech,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--drop-after", half});
        startOnEmptyStore(options, c.kind);
        ASSERT_NE(attempt(packageOf(kSpeech)).result, ZQ_OK);
        const std::vector<uint8_t> package = packageOf(c.written);
        const Attempt again = attempt(package);
        EXPECT_EQ(resumedCounts(requests()).size(), c.resumes ? 1u : 0u) << requests();
        if (!c.resumes) {
            EXPECT_NE(again.result, ZQ_OK);
            EXPECT_EQ(again.firstOffset, 0u);
            continue;
        }
        ASSERT_EQ(again.result, ZQ_OK) << requests();
        EXPECT_GE(again.firstOffset, package.size() / 2);
        commitAndCheck(package);
    }
}

// A peer offers the write the operator's next one will send, hands the
// terminal 16384 bytes in which 0.6 s of the first prompt is silence, with
// four bytes chosen so that the CRC-32 is the true one's, and breaks off.
// The real write that follows resumes from those bytes, and its package
// would pass a check of length and CRC-32 alone; the terminal holds it to
// the offer's slot digests, finds another package and says so, and the
// library writes the whole package plainly: what is committed is the real
// package, byte for byte.
TEST_F(ResumedWrite, AForgedPrefixWithTheRightCrcIsNeverCommitted) {
    constexpr size_t kPrefix = 16384;
    const std::vector<uint8_t> package = packageOf(kSpeech);
    startOnEmptyStore({"--offer-features", "5"});
    const std::vector<uint8_t> forgedPrefix = forged::silencedWithSameCrc(
        std::vector<uint8_t>(package.begin(), package.begin() + kPrefix), 200, 200 + 4800);
    ASSERT_EQ(proto::crc32(forgedPrefix.data(), kPrefix), proto::crc32(package.data(), kPrefix));
    {
        forged::ForgingLink forging(*link_, forgedPrefix);
        proto::client::ClientSession peer(forging);
        EXPECT_NE(peer.writeData(proto::kDataWavePackage, package.data(),
                                 static_cast<uint32_t>(package.size()), kBlockSize, nullptr,
                                 kTimeoutMs, nullptr),
                  ZQ_OK);
    }
    const Attempt real = attempt(package);
    EXPECT_EQ(real.result, ZQ_OK) << requests();
    EXPECT_EQ(resumedCounts(requests()), std::vector<uint32_t>{kPrefix}) << "it did resume";
    EXPECT_NE(requests().find("\"status\":\"mismatch\""), std::string::npos) << requests();
    commitAndCheck(package);
}

}  // namespace
