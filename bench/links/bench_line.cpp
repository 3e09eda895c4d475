// The links the transfer benchmark runs over, between a client and termsim:
//
//   bench_line serial --baud 115200 --client PATH --terminal PATH
//                     [--flip-every BYTES] [--cut-after BYTES] [--ready-file FILE]
//       two ptys joined by a line paced at BAUD (10 bit times a byte) each
//       way; PATH names become symlinks to the slaves: the client opens one,
//       `termsim --serial PATH --baud 115200` the other. --flip-every inverts
//       one bit of every BYTES bytes from the client to the terminal.
//   bench_line tcp --listen HOST:PORT --connect HOST:PORT --delay-ms MS
//                  [--cut-after BYTES] [--ready-file FILE]
//       a TCP relay that delivers every chunk MS later each way, without
//       limiting the bandwidth. Port 0 picks one.
//
// --cut-after drops the link once, when BYTES from the client have reached
// the terminal: both sides are hung up (the serial paths then name a fresh
// line), and what comes after crosses whole. --ready-file receives the TCP
// port (0 for serial) and a newline once the link is up. SIGTERM or SIGINT
// ends it, and it prints the bytes carried each way, which the benchmark
// reads: "carried TO_TERMINAL to the terminal, TO_CLIENT to the client".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "delay_relay.h"
#include "serial_line.h"

namespace {

std::atomic<bool> g_stop{false};

void onStopSignal(int) { g_stop.store(true); }

int usage(const char* reason) {
    std::fprintf(stderr,
                 "bench_line: %s\n"
                 "usage: bench_line serial --baud N --client PATH --terminal PATH "
                 "[--flip-every BYTES] [--cut-after BYTES] [--ready-file FILE]\n"
                 "       bench_line tcp --listen HOST:PORT --connect HOST:PORT --delay-ms MS "
                 "[--cut-after BYTES] [--ready-file FILE]\n",
                 reason);
    return 2;
}

bool splitHostPort(const std::string& text, std::string& host, uint16_t& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || end == text.c_str() + colon + 1 || value < 0 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

bool number(const std::string& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= 0;
}

// An absent option is 0.
bool optionalCount(std::map<std::string, std::string>& options, const char* name, long& value) {
    value = 0;
    return !options.count(name) || number(options[name], value);
}

void reportCarried(const benchlinks::Carried& carried) {
    std::printf("carried %zu to the terminal, %zu to the client\n", carried.toTerminal,
                carried.toClient);
    std::fflush(stdout);
}

void announce(const std::string& readyFile, unsigned port) {
    if (readyFile.empty()) return;
    const std::string partial = readyFile + ".part";
    std::ofstream(partial) << port << "\n";
    std::rename(partial.c_str(), readyFile.c_str());
}

int runSerial(std::map<std::string, std::string>& options) {
    long baud = 0;
    long flipEvery = 0;
    long cutAfter = 0;
    if (!number(options["--baud"], baud) || baud == 0) return usage("--baud needs a rate");
    if (!optionalCount(options, "--flip-every", flipEvery)) {
        return usage("--flip-every needs a byte count");
    }
    if (!optionalCount(options, "--cut-after", cutAfter))
        return usage("--cut-after needs a byte count");
    if (options["--client"].empty() || options["--terminal"].empty()) {
        return usage("--client and --terminal name the two ends");
    }
    std::string error;
    auto line = benchlinks::SerialLine::open(options["--client"], options["--terminal"], error);
    if (!line) {
        std::fprintf(stderr, "bench_line: %s\n", error.c_str());
        return 1;
    }
    std::printf("bench_line: %ld baud line, client %s, terminal %s\n", baud,
                line->client().slavePath().c_str(), line->terminal().slavePath().c_str());
    std::fflush(stdout);
    announce(options["--ready-file"], 0);
    benchlinks::SerialRelayOptions relay;
    relay.baud = baud;
    relay.flipEvery = static_cast<size_t>(flipEvery);
    relay.cutAfter = static_cast<size_t>(cutAfter);
    benchlinks::Carried carried;
    const bool stopped = line->run(relay, g_stop, carried, error);
    reportCarried(carried);
    if (!stopped) std::fprintf(stderr, "bench_line: %s\n", error.c_str());
    return stopped ? 0 : 1;
}

int runTcp(std::map<std::string, std::string>& options) {
    std::string listenHost, targetHost;
    uint16_t listenPort = 0, targetPort = 0;
    long delayMs = 0;
    long cutAfter = 0;
    if (!splitHostPort(options["--listen"], listenHost, listenPort)) {
        return usage("--listen needs HOST:PORT");
    }
    if (!splitHostPort(options["--connect"], targetHost, targetPort) || targetPort == 0) {
        return usage("--connect needs HOST:PORT");
    }
    if (!number(options["--delay-ms"], delayMs)) return usage("--delay-ms needs milliseconds");
    if (!optionalCount(options, "--cut-after", cutAfter))
        return usage("--cut-after needs a byte count");
    std::string error;
    benchlinks::DelayRelay relay(listenHost, listenPort, targetHost, targetPort,
                                 std::chrono::milliseconds(delayMs), error);
    if (!relay.valid()) {
        std::fprintf(stderr, "bench_line: %s\n", error.c_str());
        return 1;
    }
    std::printf("bench_line: %s:%u to %s with %ld ms each way\n", listenHost.c_str(), relay.port(),
                options["--connect"].c_str(), delayMs);
    std::fflush(stdout);
    relay.cutAfter(static_cast<size_t>(cutAfter));
    announce(options["--ready-file"], relay.port());
    relay.run(g_stop);
    reportCarried(relay.carried());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("name a link: serial or tcp");
    const std::string kind = argv[1];
    std::map<std::string, std::string> options;
    for (int i = 2; i < argc; i += 2) {
        if (std::strncmp(argv[i], "--", 2) != 0 || i + 1 >= argc) {
            return usage((std::string("unexpected ") + argv[i]).c_str());
        }
        options[argv[i]] = argv[i + 1];
    }
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGPIPE, SIG_IGN);
    const std::map<std::string, std::string> known = {
        {"serial", " --baud --client --terminal --flip-every --cut-after --ready-file "},
        {"tcp", " --listen --connect --delay-ms --cut-after --ready-file "}};
    const auto names = known.find(kind);
    if (names == known.end()) return usage("name a link: serial or tcp");
    for (const auto& option : options) {
        if (names->second.find(" " + option.first + " ") == std::string::npos) {
            return usage(("unknown option " + option.first).c_str());
        }
    }
    if (kind == "serial") return runSerial(options);
    if (kind == "tcp") return runTcp(options);
    return usage("name a link: serial or tcp");
}
