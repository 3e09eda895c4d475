// termsim's command line. The option names are a contract: the tests, the
// benchmark and the Windows-side tests start termsim with them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "key_guard.h"
#include "link_address.h"
#include "messages.h"
#include "write_offer.h"
#include "wav_writer.h"

namespace termsim {

using wavfile::WavFormat;

struct DeviceIdentity {
    // What the record states at bytes 2..11 (--serial-number): up to ten
    // characters, the rest of the field NUL.
    std::string serialNumber = "TS00000001";
    uint16_t hwRevision = 0x0102;
    uint16_t hwKind = 0x0101;
    uint8_t waveSupport = 2;
    // What it states it can hold of a write in flight; frames 0: it states
    // nothing, as terminals did before they could, and takes the window
    // every terminal takes.
    proto::ReceiveWindow receiveWindow{128, 512 * 1024};
    // False: answers a write offer with bad-request, as terminals did before
    // they could say which slots they hold.
    bool takesOffers = true;
    // False: states no identity read in its record and answers one with
    // bad-request, as terminals did before it (package_identity.h).
    bool answersIdentity = true;
    // The offer's features it takes, of those it knows: held slots and
    // resume unless told otherwise (--offer-features); compression only when
    // told, so that tests of everything else see the package's own bytes on
    // the line.
    uint16_t offerFeatures = proto::kFeatureHeldSlots | proto::kFeatureResume;
    // How long it keeps what a broken offered write received (--resume-keep).
    unsigned resumeKeepSeconds = 600;
    // The key it holds (--key-file, --key-iterations, --key-lockout).
    KeySettings key;
};

struct Faults {
    // ("read", 19, 0) refuses every read of kind 19; ("command", 129, 2) only
    // the second command 129, counted from the start.
    std::set<std::tuple<std::string, uint32_t, unsigned>> refusals;
    // The same form: requests carried out whose answer is never sent (nor
    // to the client's repeats), as when a reply is lost on a link that then
    // fails: a write-end that committed without the client hearing it.
    std::set<std::tuple<std::string, uint32_t, unsigned>> mutes;
    long long dropAfterBytes = -1;  // -1: never
    unsigned corruptDataEvery = 0;  // 0: never
    unsigned corruptReplyEvery = 0;
    unsigned delayMs = 0;
    bool silent = false;
    // Acknowledges a write's end but commits the package with its last byte
    // flipped, so that a client's read-back has something to catch.
    bool storeAltered = false;
    // Answers every slot of a write offer as held, whatever its digest: a
    // damaged store, a digest collision or a terminal that claims what it has
    // not. The held slot's bytes are its committed block's, cut or padded.
    bool claimHeld = false;
};

struct Options {
    std::string listenHost = "127.0.0.1";
    uint16_t listenPort = calls::kDefaultTcpPort;
    std::string serialPath;  // empty: TCP
    long baud = calls::kDefaultBaud;
    std::string readyFile;
    std::string keyFile;  // read into device.key before the terminal starts
    std::string storeDir = "./termsim-store";
    WavFormat wav;
    DeviceIdentity device;
    std::string playCommand;
    Faults faults;
    long lineRate = 0;  // 0: unpaced
    // A TCP client that sends nothing for this long, while termsim owes it
    // nothing, is closed so that the next one can be served. 0: never.
    unsigned idleTimeoutSeconds = 60;
    // requests.jsonl is started anew past this many bytes, the lines before
    // kept as requests.jsonl.1, so that a client flooding it with requests
    // cannot fill the disk (--log-limit).
    uint64_t logLimitBytes = 16ull << 20;
};

enum class ParseOutcome { Run, Help, Error };

// Reads the arguments after the program's name into `options`; on Error,
// `error` says which argument is wrong.
ParseOutcome parseOptions(const std::vector<std::string>& arguments, Options& options,
                          std::string& error);

// termsim --help; each bound it states is the one its option is read with.
std::string usageText();

}  // namespace termsim
