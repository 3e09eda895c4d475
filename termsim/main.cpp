// termsim: a simulated terminal for the voice-prompt tool and its library.
#include <cstdio>
#include <string>
#include <vector>

#include "key_exchange.h"
#include "key_file.h"
#include "options.h"
#include "platform.h"
#include "player.h"
#include "program_arguments.h"
#include "request_log.h"
#include "server.h"
#include "store.h"
#include "terminal.h"

namespace {

// Exit code 1 is for a start that failed; a command line that cannot be read ends with 2 instead.
int fail(const std::string& message) {
    std::fprintf(stderr, "termsim: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The store's name is UTF-8 from here on, as the file steps take it.
    const std::vector<std::string> arguments = options::programArguments(argc, argv);
    termsim::Options options;
    std::string error;
    // The program's own name is skipped, unless the list is empty, where begin() + 1 would run
    // past the end.
    switch (termsim::parseOptions(
        std::vector<std::string>(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()),
        options, error)) {
        case termsim::ParseOutcome::Help:
            std::fputs(termsim::usageText().c_str(), stdout);
            std::fputs(termsim::buildNote(), stdout);
            return 0;
        case termsim::ParseOutcome::Error:
            std::fprintf(stderr, "termsim: %s\nTry 'termsim --help'.\n", error.c_str());
            return 2;
        case termsim::ParseOutcome::Run:
            break;
    }
    // The passphrase goes into the device options, from which the terminal is built below, so the
    // key file has to be read before that.
    if (!options.keyFile.empty() &&
        !files::readKeyFile(options.keyFile, proto::kMostPassphraseBytes,
                            options.device.key.passphrase, error)) {
        return fail(error);
    }
    termsim::holdStopRequests();

    termsim::Store store(options.storeDir, options.wav,
                         files::CrashPoint::fromEnvironment("TERMSIM_KILL_AT_FILE_OP"));
    std::vector<uint8_t> committed;
    // Fills committed with the package the store holds, which is then moved into the terminal and
    // not to be used here afterwards.
    if (!store.open(committed, error)) return fail(error);
    termsim::RequestLog log(store.path("requests.jsonl"), options.logLimitBytes);
    if (!log.isOpen()) return fail(log.openError());
    // Each object is built from those above it. They are destroyed in reverse order, so the server
    // goes first and the store last; keep the declarations in this order.
    const termsim::Player player(store, options.wav, options.playCommand);
    termsim::Terminal terminal(options.device, options.faults, store, log, player,
                               std::move(committed));
    termsim::Server server(options, terminal, log);
    if (!server.start(error)) return fail(error);
    server.run();
    return 0;
}
