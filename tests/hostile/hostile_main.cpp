// hostile_terminal: the hostile terminal as a program, for the tests of the
// Windows build, which cannot serve a pty themselves.
//
//   hostile_terminal --mode stray|garbage|trickle|endless
//                    [--at read|begin|data|end|command|disconnect] [--every-ms N]
//                    [--hold-ms N] [--listen 127.0.0.1:PORT | --serial PATH --baud N]
//                    [--ready-file PATH]
//
// It writes the TCP port (0 for a serial device) and a newline to the ready
// file once it serves, and stops on SIGTERM or SIGINT.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "hostile_terminal.h"
#include "platform.h"

namespace {

// An empty serialPath selects TCP, so a run without options listens on a port that listen picks.
struct Options {
    hostile::Behaviour behaviour;
    uint16_t port = 0;
    std::string serialPath;
    long baud = 115200;
    std::string readyFile;
};

bool parseNumber(const std::string& text, unsigned long& out) {
    // Digits only, because std::stoul would also take leading spaces and a sign, and would wrap
    // "-1" to a huge value.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoul(text);
    return true;
}

bool parseOption(const std::string& name, const std::string& value, Options& options) {
    unsigned long number = 0;
    if (name == "--mode") return hostile::parseMode(value, options.behaviour.mode);
    if (name == "--at") return hostile::parseRequestType(value, options.behaviour.at);
    // Stores the path and refuses an empty one in the same step, as main reads an empty serialPath
    // as a wish for TCP.
    if (name == "--serial") return !(options.serialPath = value).empty();
    if (name == "--ready-file") return !(options.readyFile = value).empty();
    if (name == "--listen") {
        const std::string host = "127.0.0.1:";
        if (value.compare(0, host.size(), host) != 0) return false;
        if (!parseNumber(value.substr(host.size()), number) || number > 65535) return false;
        options.port = static_cast<uint16_t>(number);
        return true;
    }
    // The options left all take a number. An unknown name gets this far too, matches none of the
    // assignments and is refused by the final return.
    if (!parseNumber(value, number)) return false;
    if (name == "--every-ms") options.behaviour.everyMs = static_cast<unsigned>(number);
    if (name == "--hold-ms") options.behaviour.holdMs = static_cast<unsigned>(number);
    if (name == "--baud") options.baud = static_cast<long>(number);
    return name == "--every-ms" || name == "--hold-ms" || name == "--baud";
}

bool writeReadyFile(const std::string& path, uint16_t port) {
    if (path.empty()) return true;
    // Written under another name and renamed, so that whoever waits for `path` never finds it
    // without its content. The inner block ends before the rename because the stream's destructor
    // flushes and closes the file.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary);
        out << port << '\n';
        if (!out) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    termsim::holdStopRequests();
    Options options;
    for (int i = 1; i < argc; i += 2) {
        // Options come as name and value pairs; a last name without a value fails the first test,
        // before argv[i + 1] is used. Exit status 2 means bad options, 1 a failure to start
        // serving.
        if (i + 1 >= argc || !parseOption(argv[i], argv[i + 1], options)) {
            std::fprintf(stderr, "hostile_terminal: bad option %s\n", argv[i]);
            return 2;
        }
    }
    std::string error;
    const links::Handle stopWatch = termsim::openStopWatch(error);
    std::unique_ptr<hostile::HostileTerminal> terminal =
        options.serialPath.empty()
            ? hostile::HostileTerminal::listen(options.behaviour, error, options.port)
            : hostile::HostileTerminal::serveSerial(options.behaviour, options.serialPath,
                                                    options.baud, error);
    if (stopWatch == links::kNoHandle || !terminal) {
        std::fprintf(stderr, "hostile_terminal: %s\n", error.c_str());
        return 1;
    }
    // Comes after the terminal is made, since the port is known only then and a client may connect
    // as soon as the file appears.
    if (!writeReadyFile(options.readyFile, terminal->port())) {
        std::fprintf(stderr, "hostile_terminal: cannot write %s\n", options.readyFile.c_str());
        return 1;
    }
    // The string built for the port is a temporary that lives until the end of this whole
    // statement, so its c_str() stays valid for the call.
    std::printf("hostile_terminal: %s at %s, every %u ms, on %s\n",
                hostile::modeName(options.behaviour.mode),
                hostile::requestTypeName(options.behaviour.at), options.behaviour.everyMs,
                options.serialPath.empty() ? ("port " + std::to_string(terminal->port())).c_str()
                                           : options.serialPath.c_str());
    // Into a pipe or file stdout is buffered in blocks; without the flush the line could stay
    // unseen until the program ends.
    std::fflush(stdout);
    std::vector<links::Watched> watched(1);
    watched[0].handle = stopWatch;
    watched[0].wantRead = true;
    while (!watched[0].readable) {
        if (!links::waitForEvents(watched, std::chrono::seconds(1))) break;
    }
    // Joins the serving thread and closes its links first, so "stopped" is printed only once
    // nothing is served any more.
    terminal.reset();
    std::printf("hostile_terminal: stopped\n");
    return 0;
}
