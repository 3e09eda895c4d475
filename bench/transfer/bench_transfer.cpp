// Writes the largest package through ClientSession to termsim over TCP paced
// like a 115200 baud line, and again with 50 ms added to every reply, and
// prints how close each comes to what the line allows.
//
//   bench_transfer                      the session's own block size and window
//   bench_transfer BLOCK WINDOW         one combination (0: the session's choice)
//   bench_transfer --sweep              fixed combinations beside the session's choice
//   bench_transfer --serial [N]         a paced pty serial line (every Nth data
//                                       frame damaged)
//   bench_transfer --round-trip MS      unpaced TCP, every reply MS late: the
//                                       write's time against MS + the time
//                                       without delay
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client_session.h"
#include "messages.h"
#include "test_fixtures.h"
#include "wave_package.h"
#include "window_sender.h"

namespace {

using proto::kCommandWriteEnd;
using proto::kDataWavePackage;

constexpr long kLineRate = 115200;
constexpr unsigned kReplyDelayMs = 50;

struct Run {
    bool ok = false;
    double writeSeconds = 0;
    double commitSeconds = 0;
    unsigned resent = 0;  // data bytes sent more than once
};

Run transfer(const std::vector<std::string>& faults, uint32_t block, unsigned window,
             bool paced = true, termsim::LinkKind kind = termsim::LinkKind::Tcp) {
    Run run;
    const std::string work = termsim::makeTempDirectory("bench-");
    std::vector<std::string> extra;
    if (paced) extra = {"--line-rate", std::to_string(kLineRate)};
    extra.insert(extra.end(), faults.begin(), faults.end());
    std::string error;
    auto terminal = termsim::TerminalUnderTest::start(kind, work, extra, error);
    auto link = terminal ? terminal->connect(error) : nullptr;
    if (!link) {
        std::fprintf(stderr, "bench: cannot start termsim: %s\n", error.c_str());
        return run;
    }
    unsigned dataBytes = 0;
    proto::client::ClientSession session(
        *link, [&dataBytes](char direction, const uint8_t* frame, size_t length) {
            if (direction == '>' && frame[4] == static_cast<uint8_t>(proto::FrameType::WriteData)) {
                dataBytes += static_cast<unsigned>(length - proto::client::kDataFrameOverhead);
            }
        });
    session.setWindowFrames(window);
    const std::vector<uint8_t> package =
        termsim::makePackage({65535, 65535, 65535, 65535, 65535, 65535}, 1);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    const long written =
        session.writeData(kDataWavePackage, package.data(), static_cast<uint32_t>(package.size()),
                          block, nullptr, 4000, nullptr);
    const Clock::time_point wrote = Clock::now();
    const long committed =
        written == ZQ_OK ? session.command(kCommandWriteEnd, 0, nullptr, 6000) : written;
    run.writeSeconds = std::chrono::duration<double>(wrote - began).count();
    run.commitSeconds = std::chrono::duration<double>(Clock::now() - wrote).count();
    run.ok = committed == ZQ_OK;
    run.resent = dataBytes - static_cast<unsigned>(package.size());
    if (!run.ok) std::fprintf(stderr, "bench: transfer failed: %s\n", ZQ_ResultText(committed));
    link.reset();
    terminal->process().stop();
    std::filesystem::remove_all(work);
    return run;
}

double lineSeconds() { return proto::wavepkg::kMaxPackage * 10.0 / kLineRate; }

void measure(uint32_t block, unsigned window) {
    const Run paced = transfer({}, block, window);
    const Run delayed = transfer({"--delay-ms", std::to_string(kReplyDelayMs)}, block, window);
    if (!paced.ok || !delayed.ok) return;
    const double ideal = lineSeconds();
    const double idealDelayed = ideal + kReplyDelayMs / 1000.0;
    std::printf(
        "block %4u window %2u | %u baud: %.2f s, efficiency %.3f, %u B resent | +%u ms replies: "
        "%.2f s against %.2f s (%.3f), %u B resent | commit %.3f s\n",
        block, window, static_cast<unsigned>(kLineRate), paced.writeSeconds,
        ideal / paced.writeSeconds, paced.resent, kReplyDelayMs, delayed.writeSeconds, idealDelayed,
        idealDelayed / delayed.writeSeconds, delayed.resent, paced.commitSeconds);
    std::fflush(stdout);
}

// Unpaced TCP: the round trip is all the delay there is.
void measureRoundTrip(unsigned delayMs) {
    const Run fast = transfer({}, proto::client::kAutoBlockSize, 0, false);
    const Run delayed =
        transfer({"--delay-ms", std::to_string(delayMs)}, proto::client::kAutoBlockSize, 0, false);
    if (!fast.ok || !delayed.ok) return;
    const double bound = fast.writeSeconds + delayMs / 1000.0;
    std::printf(
        "unpaced TCP: %.3f s; replies %u ms late: %.3f s, %.2f x (%.3f s + %u ms), %u B "
        "resent\n",
        fast.writeSeconds, delayMs, delayed.writeSeconds, delayed.writeSeconds / bound,
        fast.writeSeconds, delayMs, delayed.resent);
    std::fflush(stdout);
}

}  // namespace

// A pty pair paced by termsim at the line's speed, which the client's link
// knows: the blocks start small and grow while the line stays clean.
void measureSerial(const std::vector<std::string>& faults) {
    const Run run =
        transfer(faults, proto::client::kAutoBlockSize, 0, true, termsim::LinkKind::Serial);
    if (!run.ok) return;
    std::printf("serial %u baud%s%s: %.2f s, efficiency %.3f, %u B resent\n",
                static_cast<unsigned>(kLineRate), faults.empty() ? "" : ", ",
                faults.empty() ? "" : faults.back().c_str(), run.writeSeconds,
                lineSeconds() / run.writeSeconds, run.resent);
    std::fflush(stdout);
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--serial") == 0) {
        // --serial [N]: every Nth data frame damaged
        measureSerial(
            argc == 3 ? std::vector<std::string>{"--corrupt-every", std::string("data:") + argv[2]}
                      : std::vector<std::string>{});
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--round-trip") == 0) {
        measureRoundTrip(static_cast<unsigned>(std::atoi(argv[2])));
        return 0;
    }
    std::printf("package %u bytes; the line alone needs %.2f s\n", proto::wavepkg::kMaxPackage,
                lineSeconds());
    if (argc == 2 && std::strcmp(argv[1], "--sweep") == 0) {
        const std::vector<std::pair<uint32_t, unsigned>> combinations = {
            {512, 8}, {1024, 8}, {4096, 4}, {proto::client::kAutoBlockSize, 0}};
        for (const auto& [block, window] : combinations) measure(block, window);
        return 0;
    }
    if (argc == 3) {
        measure(static_cast<uint32_t>(std::atoi(argv[1])),
                static_cast<unsigned>(std::atoi(argv[2])));
        return 0;
    }
    measure(proto::client::kAutoBlockSize, 0);
    return 0;
}
