/*
 * Turns termsim's command line into an Options object. parseOptions walks the arguments, looks
 * each name up in one static table and lets that entry's store function check the value and write
 * it to its field. Plain numbers go through count with a Bound, while values with a syntax of
 * their own have a parse function that returns false when the text is wrong. Fields may already be
 * changed when a value is refused, so the options are to be used only after ParseOutcome::Run.
 */
#include "options.h"

#include <algorithm>

#include "option_table.h"
#include "platform.h"

namespace termsim {
namespace {

using options::Bound;
using options::Digits;
using options::inside;

// Every number termsim takes is decimal, or hexadecimal with 0x.
template <typename Field>
options::Option<Options> count(const char* name, const Bound& bound, Field field) {
    // The field may be a member pointer such as &O::lineRate, a path made by inside(), or a lambda
    // that returns a reference, as the key options use to reach two levels down.
    return options::number<Options>(name, bound, field, Digits::DecimalOrHex);
}

// Reads the number as a long long, checks it against the bound and only then narrows it. The cast
// itself checks nothing, so the bound has to fit T. On failure the field keeps its value.
template <typename T>
bool setNumber(const std::string& text, const Bound& bound, T& field) {
    long long value = 0;
    if (!options::readWholeNumber(text, Digits::DecimalOrHex, bound, value)) return false;
    field = static_cast<T>(value);
    return true;
}

// 0 is let through because the usage text offers it as the way to have a port picked.
constexpr Bound kPortBound{0, 65535};
constexpr Bound kBaudBound{1, 4000000};
constexpr Bound kSampleRateBound{1000, 192000};
// The range alone would let 12 through; the table entry for --sample-bits also asks for a multiple
// of 8, which leaves 8 and 16.
constexpr Bound kSampleBitsBound{8, 16};
constexpr Bound kChannelsBound{1, 8};
constexpr Bound kWordBound{0, 0xFFFF};
constexpr Bound kByteBound{0, 0xFF};
constexpr Bound kSecondsInADay{0, 86400};
// These limits are also printed in the usage text, so a change here shows up there by itself.
constexpr Bound kKeyIterationsBound{proto::kMinKeyIterations, proto::kMaxKeyIterations};
// Starts at 1, unlike the other times in seconds, so the pause after wrong proofs cannot be set to
// nothing.
constexpr Bound kLockoutBound{1, 86400};
constexpr Bound kRequestCodeBound{0, 0xFFFFFFFFll};
// Starts at 1 because parseRequestFault stores 0 for a fault given without @M.
constexpr Bound kOccurrenceBound{1, 0xFFFFFFFFll};
constexpr Bound kCorruptEveryBound{1, 1000000};
constexpr Bound kWindowFramesBound{0, proto::kMaxWindowFrames};
// The least is one whole unit, so a window that states frames cannot state 0 bytes.
constexpr Bound kWindowBytesBound{proto::kWindowByteUnit, proto::kMaxWindowBytes};
constexpr Bound kDropAfterBound{0, 0xFFFFFFFFll};
constexpr Bound kDelayBound{0, 600000};
constexpr Bound kLineRateBound{50, 10000000};
// The ll suffix makes the shift 64 bits wide; a plain 1 << 40 would overflow an int.
constexpr Bound kLogLimitBound{4096, 1ll << 40};

bool parseListen(Options& options, const std::string& text) {
    // The last colon divides host from port, so a host may hold colons itself: "::1:7420" gives
    // "::1" and 7420. An empty host, as in ":7420", is refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    options.listenHost = text.substr(0, colon);
    return setNumber(text.substr(colon + 1), kPortBound, options.listenPort);
}

// "read:19", "write:25", "command:29"; "read:19@2" for the second one only.
// OP:N[@M] into one of the request sets of the faults.
bool parseRequestFault(const std::string& text,
                       std::set<std::tuple<std::string, uint32_t, unsigned>>& requests) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string op = text.substr(0, colon);
    if (op != "read" && op != "write" && op != "command") return false;
    // The search starts at the colon, so only an '@' in the number part counts.
    const size_t at = text.find('@', colon);
    uint32_t code = 0;
    // For "read:19@2" colon is 4 and at is 7, so two characters, "19", are read. Without an '@',
    // at is npos and the length comes out huge, which substr cuts to the end of the text.
    if (!setNumber(text.substr(colon + 1, at - colon - 1), kRequestCodeBound, code)) return false;
    // 0 stands for a fault given without @M. An explicit "@0" fails the bound, so the two cannot
    // be confused.
    unsigned occurrence = 0;
    if (at != std::string::npos && !setNumber(text.substr(at + 1), kOccurrenceBound, occurrence)) {
        return false;
    }
    // The option adds to the set and replaces nothing: read:19@1 and read:19@2 stand side by side,
    // and the same fault given twice is kept once.
    requests.insert({op, code, occurrence});
    return true;
}

// "N" damages both directions; "data:N" or "reply:N" only one.
bool parseCorruption(Options& options, const std::string& text) {
    Faults& faults = options.faults;
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (!setNumber(text, kCorruptEveryBound, faults.corruptDataEvery)) return false;
        // Copied only after the number has passed, so a bad value leaves the reply side as it was.
        faults.corruptReplyEvery = faults.corruptDataEvery;
        return true;
    }
    const std::string side = text.substr(0, colon);
    const std::string every = text.substr(colon + 1);
    // One side is set and the other left alone, so "data:5" followed by "reply:7" gives each
    // direction its own interval. A later plain "N" overwrites both.
    if (side == "data") return setNumber(every, kCorruptEveryBound, faults.corruptDataEvery);
    if (side == "reply") return setNumber(every, kCorruptEveryBound, faults.corruptReplyEvery);
    return false;
}

// "FRAMES" or "FRAMES:BYTES"; "0" states nothing. BYTES is a multiple of the
// unit the window travels in and defaults to 4096 per frame.
bool parseReceiveWindow(Options& options, const std::string& text) {
    proto::ReceiveWindow& window = options.device.receiveWindow;
    const size_t colon = text.find(':');
    // Without a colon, substr(0, npos) is the whole text, so both forms read the frame count here.
    if (!setNumber(text.substr(0, colon), kWindowFramesBound, window.frames)) return false;
    if (window.frames == 0) {
        window.bytes = 0;
        // With no frames there is no window to size, so "0" is accepted and "0:4096" refused.
        return colon == std::string::npos;
    }
    if (colon == std::string::npos) {
        // 128 frames give 524288 bytes. The cap keeps a large frame count from stating more than
        // the most a window may hold, which an explicit byte count is held to by its bound.
        window.bytes = std::min<uint32_t>(window.frames * 4096, proto::kMaxWindowBytes);
        return true;
    }
    // Both the range and the unit have to fit: with the unit of 1024 that the usage text names,
    // "8:2048" passes and "8:1536" does not, as 512 bytes are left over.
    return setNumber(text.substr(colon + 1), kWindowBytesBound, window.bytes) &&
           window.bytes % proto::kWindowByteUnit == 0;
}

bool parseSerialNumber(Options& options, const std::string& text) {
    // Space and control characters fail the first comparison and DEL the second. Bytes above 127
    // fail one or the other, whether char is signed or not.
    const bool printable =
        std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
    if (text.size() > 10 || !printable) return false;
    options.device.serialNumber = text;
    return true;
}

// The table is built on the first call and not changed afterwards, so the pointers findOption
// hands out stay valid until the program ends.
const std::vector<options::Option<Options>>& optionTable() {
    using O = Options;
    using options::flag;
    using options::switchOption;
    using options::text;
    using options::valueOption;
    // A new option needs an entry here and its lines in usageText, which is written separately.
    // Names have to be unique, since the lookup takes the first match.
    static const std::vector<options::Option<O>> kTable = {
        valueOption<O>("--listen", parseListen),
        text<O>("--serial", &O::serialPath),
        valueOption<O>("--baud",
                       [](O& o, const std::string& v) {
                           // The range is checked first; isSerialSpeed then has the last word on
                           // whether a number within it is accepted as a speed.
                           return setNumber(v, kBaudBound, o.baud) && isSerialSpeed(o.baud);
                       }),
        text<O>("--ready-file", &O::readyFile),
        text<O>("--store", &O::storeDir),
        count("--sample-rate", kSampleRateBound, inside(&O::wav, &WavFormat::sampleRate)),
        valueOption<O>("--sample-bits",
                       [](O& o, const std::string& v) {
                           return setNumber(v, kSampleBitsBound, o.wav.sampleBits) &&
                                  o.wav.sampleBits % 8 == 0;
                       }),
        count("--channels", kChannelsBound, inside(&O::wav, &WavFormat::channels)),
        valueOption<O>("--rx-window", parseReceiveWindow),
        count("--hw-revision", kWordBound, inside(&O::device, &DeviceIdentity::hwRevision)),
        valueOption<O>("--serial-number", parseSerialNumber),
        count("--hw-kind", kWordBound, inside(&O::device, &DeviceIdentity::hwKind)),
        count("--wave-support", kByteBound, inside(&O::device, &DeviceIdentity::waveSupport)),
        count("--offer-features", kWordBound, inside(&O::device, &DeviceIdentity::offerFeatures)),
        count("--resume-keep", kSecondsInADay,
              inside(&O::device, &DeviceIdentity::resumeKeepSeconds)),
        text<O>("--key-file", &O::keyFile),
        count("--key-iterations", kKeyIterationsBound,
              [](O& o) -> unsigned& { return o.device.key.iterations; }),
        count("--key-lockout", kLockoutBound,
              [](O& o) -> unsigned& { return o.device.key.lockoutSeconds; }),
        text<O>("--play", &O::playCommand),
        valueOption<O>(
            "--refuse",
            [](O& o, const std::string& v) { return parseRequestFault(v, o.faults.refusals); }),
        valueOption<O>(
            "--mute",
            [](O& o, const std::string& v) { return parseRequestFault(v, o.faults.mutes); }),
        count("--drop-after", kDropAfterBound, inside(&O::faults, &Faults::dropAfterBytes)),
        valueOption<O>("--corrupt-every", parseCorruption),
        count("--delay-ms", kDelayBound, inside(&O::faults, &Faults::delayMs)),
        count("--line-rate", kLineRateBound, &O::lineRate),
        count("--idle-timeout", kSecondsInADay, &O::idleTimeoutSeconds),
        count("--log-limit", kLogLimitBound, &O::logLimitBytes),
        flag<O>("--silent", inside(&O::faults, &Faults::silent)),
        flag<O>("--store-altered", inside(&O::faults, &Faults::storeAltered)),
        flag<O>("--claim-held", inside(&O::faults, &Faults::claimHeld)),
        switchOption<O>("--old-terminal",
                        [](O& o) {
                            // Both have to go, since older terminals know neither request;
                            // --no-identity-read below turns off only the second and leaves offers
                            // on.
                            o.device.takesOffers = false;
                            o.device.answersIdentity = false;
                        }),
        switchOption<O>("--no-identity-read", [](O& o) { o.device.answersIdentity = false; }),
    };
    return kTable;
}

const options::Option<Options>* findOption(const std::string& name) {
    for (const options::Option<Options>& option : optionTable()) {
        // The whole argument has to match, so "--baud=9600" is an unknown option; the value goes
        // in the next argument.
        if (name == option.shape.name) return &option;
    }
    return nullptr;
}

}  // namespace

// termsim's own rules: every option is its name, then (but for a flag) its
// value as the next argument; "--help" stops the reading; the last of an
// option given twice holds, but for the faults, which add up.
ParseOutcome parseOptions(const std::vector<std::string>& arguments, Options& options,
                          std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Arguments are judged from left to right: "--help --baud x" shows the help, while "--baud
        // x --help" fails at the x. Right after an option that takes a value, "--help" is read as
        // that value.
        if (name == "--help" || name == "-h") return ParseOutcome::Help;
        const options::Option<Options>* option = findOption(name);
        if (option == nullptr) {
            error = "unknown option '" + name + "'";
            return ParseOutcome::Error;
        }
        // A flag consumes no further argument, so the next one is read as an option name again.
        if (option->shape.takes == options::Takes::Nothing) {
            option->store(options, "");
            continue;
        }
        // Asked before the value is looked for, so an option that cannot be used is reported as
        // such even when its value is missing too. An empty answer also leaves error empty for the
        // steps below.
        error = unavailableOption(name);
        if (!error.empty()) return ParseOutcome::Error;
        if (i + 1 >= arguments.size()) {
            error = "option " + name + " needs a value";
            return ParseOutcome::Error;
        }
        // No option takes an empty value: each names a file, a command or a number.
        const std::string& value = arguments[++i];
        // The value is taken as it stands, even if it begins with "--". The empty case is tested
        // first, so no store function of an option with a value sees an empty text.
        if (value.empty() || !option->store(options, value)) {
            error = "invalid value '" + value + "' for " + name;
            return ParseOutcome::Error;
        }
    }
    return ParseOutcome::Run;
}

std::string usageText() {
    // The names between percent signs are placeholders filled in at the end. Every other default
    // and limit is typed into the text by hand and has to be changed along with the code it
    // describes.
    static const char kUsage[] =
        "usage: termsim [options]\n"
        "A simulated time-attendance terminal that takes voice prompts.\n"
        "\n"
        "Link (one client at a time):\n"
        "  --listen HOST:PORT     TCP address (default 127.0.0.1:7420; port 0 picks one)\n"
        "  --serial PATH          serve a serial device instead of TCP\n"
        "  --baud N               its speed (default 115200)\n"
        "  --ready-file PATH      write the listening port and a newline once ready\n"
        "  --line-rate BAUD       pace traffic like a serial line of that speed\n"
        "  --idle-timeout SECONDS close a TCP client that sends no whole request for\n"
        "                         that long (default 60; 0: never); stray bytes and\n"
        "                         frames never finished do not count\n"
        "  --log-limit BYTES      start requests.jsonl anew past this size, the lines\n"
        "                         before kept as requests.jsonl.1 (default 16 MiB)\n"
        "\n"
        "Store:\n"
        "  --store DIR            committed package, slot files, requests.jsonl\n"
        "                         (default ./termsim-store)\n"
        "  --sample-rate N        sample format of the slot .wav files (default 8000)\n"
        "  --sample-bits 8|16     (default 8, unsigned)\n"
        "  --channels N           (default 1)\n"
        "  --play CMD             run CMD WAVPATH for each prompt played (no shell)\n"
        "\n"
        "Device information (decimal or 0x hex):\n"
        "  --hw-revision N        (default 0x0102)\n"
        "  --hw-kind N            (default 0x0101)\n"
        "  --serial-number TEXT   up to 10 characters (default TS00000001)\n"
        "  --wave-support N       (default 2)\n"
        "  --rx-window F[:BYTES]  frames and bytes of a write it holds in flight, stated\n"
        "                         in its answer to a write's begin (default 128:524288;\n"
        "                         BYTES a multiple of 1024, default 4096 per frame);\n"
        "                         0 states nothing, as older terminals: a window of 8\n"
        "                         frames and fixed blocks. A client that sends more\n"
        "                         before an acknowledgement can have reached it is\n"
        "                         refused and its write logged as window-exceeded\n"
        "  --old-terminal         state no offer features and no identity read in the\n"
        "                         device record and answer a write offer and an\n"
        "                         identity read with bad-request, as terminals before\n"
        "                         them: every write then sends the whole package\n"
        "  --no-identity-read     take offers, but state no identity read and answer one\n"
        "                         with bad-request, as terminals before it\n"
        "  --offer-features N     take these of an offer's features: bit 0 held slots,\n"
        "                         bit 1 zlib, bit 2 resume, bit 3 audio coding\n"
        "                         (default 5; 15 takes all)\n"
        "  --resume-keep SECONDS  keep what a broken offered write received for that\n"
        "                         long, for the next write of it (default 600; 0: never)\n"
        "\n"
        "Key (docs/protocol.md, \"Terminal key\"):\n"
        "  --key-file FILE        hold the key whose passphrase is FILE's first line\n"
        "                         (a file only its owner may read): writes, commands\n"
        "                         and package reads then need a connection that\n"
        "                         proved it; without it the terminal holds no key\n"
        "  --key-iterations N     PBKDF2 rounds the passphrase is stretched with\n"
        "                         (default %key-iterations.default%; %key-iterations.least% to "
        "%key-iterations.most%)\n"
        "  --key-lockout SECONDS  after 3 wrong proofs in a row take none for that\n"
        "                         long (default 60)\n"
        "\n"
        "Faults:\n"
        "  --refuse OP:N[@M]      refuse read:KIND, write:KIND or command:CODE (repeatable);\n"
        "                         with @M only the Mth such request, e.g. read:19@2;\n"
        "                         read:25 counts each package piece and identity read\n"
        "  --mute OP:N[@M]        carry such a request out but never answer it, nor its\n"
        "                         repeats, e.g. command:28 (commits, the client hears nothing)\n"
        "  --drop-after BYTES     close the link after that many package bytes\n"
        "  --corrupt-every N      damage every Nth data frame received (each block at\n"
        "                         most once) and every Nth reply; data:N or reply:N\n"
        "                         for one side only\n"
        "  --delay-ms MS          delay every reply\n"
        "  --silent               accept and read, never answer\n"
        "  --store-altered        test switch: acknowledge each write's end, but commit\n"
        "                         the package with its last byte flipped\n"
        "  --claim-held           answer every slot of a write offer as held, whatever\n"
        "                         its digest (the held bytes are the committed ones)\n"
        "  --help                 this text\n";
    // The figures come from the default KeySettings and from the bound that checks
    // --key-iterations, so the help states what the parser enforces. Each placeholder has to be
    // spelled here exactly as in the text.
    return options::withFigures(kUsage, {{"%key-iterations.default%", KeySettings().iterations},
                                         {"%key-iterations.least%", kKeyIterationsBound.least},
                                         {"%key-iterations.most%", kKeyIterationsBound.most}});
}

}  // namespace termsim
