// The library against a terminal that turns hostile at one request (the
// native hostile_terminal, tests/hostile), over TCP and over a COM port on a
// pty pair: each call must end within the bound of its time-out, with the
// result a silent terminal gives.
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "comm_settings.h"
#include "link_kind.h"
#include "test_support.h"

namespace zqtest {
namespace {

// Room for a loaded machine and Wine: the bound itself is the time-out.
constexpr uint64_t kSlackMs = 1000;
// The terminal gives up this long after the bound, so that an overrun ends
// and is measured.
constexpr unsigned kHoldBeyondMs = 3000;
constexpr unsigned long kReadTimeoutMs = 1000;
constexpr unsigned long kCommandTimeoutMs = 1500;

using fixture::LinkKind;

struct ModeCase {
    const char* mode;  // hostile_terminal --mode
    unsigned everyMs;
};

void PrintTo(const ModeCase& mode, std::ostream* out) { *out << mode.mode; }

// Periods shorter than every time-out below (and the trickle's shorter than
// the inter-byte time-out), so that none lets a wait run out on its own.
const ModeCase kModes[] = {{"stray", 300}, {"garbage", 100}, {"trickle", 400}, {"endless", 20}};

class HostileDevice : public DeviceTest,
                      public ::testing::WithParamInterface<std::tuple<LinkKind, ModeCase>> {
protected:
    // Starts the hostile terminal, turning hostile at `at`, and points the
    // settings at it.
    void startPeer(const char* at, unsigned holdMs) {
        const ModeCase mode = std::get<1>(GetParam());
        std::vector<std::string> arguments = {"--mode",     mode.mode,
                                              "--at",       at,
                                              "--every-ms", std::to_string(mode.everyMs),
                                              "--hold-ms",  std::to_string(holdMs)};
        if (std::get<0>(GetParam()) == LinkKind::Serial) {
            const std::vector<std::string> serial = openSerialLine();
            ASSERT_FALSE(serial.empty());
            arguments.insert(arguments.end(), serial.begin(), serial.end());
        } else {
            arguments.insert(arguments.end(), {"--listen", "127.0.0.1:0"});
        }
        std::string error;
        termsim_ =
            termsim_fixture::TermsimProcess::startPeer(TAVROLIN_HOSTILE_TERMINAL, arguments, error);
        ASSERT_TRUE(termsim_) << error;
        if (line_) {
            termsim_fixture::writeSerialSettings(settingsFile_, line_->comPort(), kTestBaudRate);
        } else {
            termsim_fixture::writeTcpSettings(settingsFile_, termsim_->port());
        }
    }

    // Takes the peer and the line away before the connection goes, so that
    // its closing disconnect does not wait on a hostile terminal.
    void endRound(long index) {
        termsim_.reset();
        line_.reset();
        dev_.FV_DisConnect(index);
    }
};

struct CallCase {
    const char* name;
    const char* at;  // the request the terminal turns hostile at
    uint64_t boundMs;
    bool hasResult;  // FV_DisConnect returns nothing
    std::function<long(long index)> run;
};

// The calls the program makes that a hostile terminal can hold up: the
// information read, the write-end command and the disconnect (which waits a
// fixed 1000 ms). The first two take short time-outs here: the bound is the
// time-out whatever it is, and the program's longer ones would only make the
// run slower.
TEST_P(HostileDevice, EveryCallEndsWithinItsTimeOut) {
    const std::vector<CallCase> calls = {
        {"information read", "read", kReadTimeoutMs, true,
         [this](long index) {
             DeviceInfo info = {};
             return readDeviceInfo(index, info, nullptr, kReadTimeoutMs);
         }},
        {"write-end command", "command", kCommandTimeoutMs, true,
         [this](long index) { return command(index, CMD_WAVE_WRITE_END, 0, kCommandTimeoutMs); }},
        {"disconnect", "disconnect", 1000, false,
         [this](long index) {
             dev_.FV_DisConnect(index);
             return long{ZQ_OK};
         }},
    };
    for (const CallCase& call : calls) {
        startPeer(call.at, static_cast<unsigned>(call.boundMs) + kHoldBeyondMs);
        if (HasFatalFailure()) return;
        const long index = openConnection();
        const uint64_t began = nowMs();
        const long result = call.run(index);
        const uint64_t elapsed = nowMs() - began;
        // Standard error: under Wine, what this process writes to standard output
        // around the start of a host program can go missing.
        std::fprintf(stderr, "  %-6s %-8s %-18s %s after %5llu ms (bound %llu ms)\n",
                     fixture::linkKindName(std::get<0>(GetParam())), std::get<1>(GetParam()).mode,
                     call.name, call.hasResult ? describe(result).c_str() : "returned",
                     static_cast<unsigned long long>(elapsed),
                     static_cast<unsigned long long>(call.boundMs));
        if (call.hasResult) {
            EXPECT_EQ(ZQ_ERR_TIMEOUT, result) << call.name << ": " << describe(result);
        }
        EXPECT_LE(elapsed, call.boundMs + kSlackMs) << call.name;
        endRound(index);
    }
}

INSTANTIATE_TEST_SUITE_P(LinksAndModes, HostileDevice,
                         ::testing::Combine(::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                                            ::testing::ValuesIn(kModes)),
                         [](const ::testing::TestParamInfo<std::tuple<LinkKind, ModeCase>>& info) {
                             return std::string(fixture::linkKindName(std::get<0>(info.param))) +
                                    "_" + std::get<1>(info.param).mode;
                         });

}  // namespace
}  // namespace zqtest
