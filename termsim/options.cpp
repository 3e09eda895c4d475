#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace termsim {
namespace {

// Decimal, or hexadecimal with 0x; the whole text must be the number.
bool parseNumber(const std::string& text, unsigned long long maximum, unsigned long long& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value > maximum) return false;
    out = value;
    return true;
}

template <typename T>
bool setNumber(const std::string& text, unsigned long long minimum, unsigned long long maximum,
               T& field) {
    unsigned long long value = 0;
    if (!parseNumber(text, maximum, value) || value < minimum) return false;
    field = static_cast<T>(value);
    return true;
}

bool parseListen(const std::string& text, Options& options) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    options.listenHost = text.substr(0, colon);
    return setNumber(text.substr(colon + 1), 0, 65535, options.listenPort);
}

// "read:19", "write:25", "command:29"; "read:19@2" for the second one only.
// OP:N[@M] into one of the request sets of the faults.
bool parseRequestFault(const std::string& text,
                       std::set<std::tuple<std::string, uint32_t, unsigned>>& requests) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string op = text.substr(0, colon);
    if (op != "read" && op != "write" && op != "command") return false;
    const size_t at = text.find('@', colon);
    uint32_t code = 0;
    if (!setNumber(text.substr(colon + 1, at - colon - 1), 0, 0xFFFFFFFFull, code)) return false;
    unsigned occurrence = 0;
    if (at != std::string::npos && !setNumber(text.substr(at + 1), 1, 0xFFFFFFFFull, occurrence)) {
        return false;
    }
    requests.insert({op, code, occurrence});
    return true;
}

bool parseRefusal(const std::string& text, Options& options) {
    return parseRequestFault(text, options.faults.refusals);
}

bool parseMute(const std::string& text, Options& options) {
    return parseRequestFault(text, options.faults.mutes);
}

// "N" damages both directions; "data:N" or "reply:N" only one.
bool parseCorruption(const std::string& text, Options& options) {
    Faults& faults = options.faults;
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (!setNumber(text, 1, 1000000, faults.corruptDataEvery)) return false;
        faults.corruptReplyEvery = faults.corruptDataEvery;
        return true;
    }
    const std::string side = text.substr(0, colon);
    const std::string count = text.substr(colon + 1);
    if (side == "data") return setNumber(count, 1, 1000000, faults.corruptDataEvery);
    if (side == "reply") return setNumber(count, 1, 1000000, faults.corruptReplyEvery);
    return false;
}

// "FRAMES" or "FRAMES:BYTES"; "0" states nothing. BYTES is a multiple of the
// unit the window travels in and defaults to 4096 per frame.
bool parseReceiveWindow(const std::string& text, Options& options) {
    proto::ReceiveWindow& window = options.device.receiveWindow;
    const size_t colon = text.find(':');
    if (!setNumber(text.substr(0, colon), 0, proto::kMaxWindowFrames, window.frames)) return false;
    if (window.frames == 0) {
        window.bytes = 0;
        return colon == std::string::npos;
    }
    if (colon == std::string::npos) {
        window.bytes = std::min<uint32_t>(window.frames * 4096, proto::kMaxWindowBytes);
        return true;
    }
    return setNumber(text.substr(colon + 1), proto::kWindowByteUnit, proto::kMaxWindowBytes,
                     window.bytes) &&
           window.bytes % proto::kWindowByteUnit == 0;
}

struct OptionRule {
    const char* name;
    bool (*apply)(const std::string& value, Options& options);
};

const OptionRule kRules[] = {
    {"--listen", parseListen},
    {"--serial", [](const std::string& v, Options& o) { return !(o.serialPath = v).empty(); }},
    {"--baud",
     [](const std::string& v, Options& o) {
         return setNumber(v, 1, 4000000, o.baud) && isSerialSpeed(o.baud);
     }},
    {"--ready-file", [](const std::string& v, Options& o) { return !(o.readyFile = v).empty(); }},
    {"--store", [](const std::string& v, Options& o) { return !(o.storeDir = v).empty(); }},
    {"--sample-rate",
     [](const std::string& v, Options& o) { return setNumber(v, 1000, 192000, o.wav.sampleRate); }},
    {"--sample-bits",
     [](const std::string& v, Options& o) {
         return setNumber(v, 8, 16, o.wav.sampleBits) && (o.wav.sampleBits % 8 == 0);
     }},
    {"--channels",
     [](const std::string& v, Options& o) { return setNumber(v, 1, 8, o.wav.channels); }},
    {"--rx-window", parseReceiveWindow},
    {"--hw-revision",
     [](const std::string& v, Options& o) { return setNumber(v, 0, 0xFFFF, o.device.hwRevision); }},
    {"--serial-number",
     [](const std::string& v, Options& o) {
         const bool printable =
             std::all_of(v.begin(), v.end(), [](char c) { return c > ' ' && c < 127; });
         if (v.empty() || v.size() > 10 || !printable) return false;
         o.device.serialNumber = v;
         return true;
     }},
    {"--hw-kind",
     [](const std::string& v, Options& o) { return setNumber(v, 0, 0xFFFF, o.device.hwKind); }},
    {"--wave-support",
     [](const std::string& v, Options& o) { return setNumber(v, 0, 0xFF, o.device.waveSupport); }},
    {"--offer-features",
     [](const std::string& v, Options& o) {
         return setNumber(v, 0, 0xFFFF, o.device.offerFeatures);
     }},
    {"--resume-keep",
     [](const std::string& v, Options& o) {
         return setNumber(v, 0, 86400, o.device.resumeKeepSeconds);
     }},
    {"--key-file", [](const std::string& v, Options& o) { return !(o.keyFile = v).empty(); }},
    {"--key-iterations",
     [](const std::string& v, Options& o) {
         return setNumber(v, proto::kMinKeyIterations, proto::kMaxKeyIterations,
                          o.device.key.iterations);
     }},
    {"--key-lockout",
     [](const std::string& v, Options& o) {
         return setNumber(v, 1, 86400, o.device.key.lockoutSeconds);
     }},
    {"--play", [](const std::string& v, Options& o) { return !(o.playCommand = v).empty(); }},
    {"--refuse", parseRefusal},
    {"--mute", parseMute},
    {"--drop-after",
     [](const std::string& v, Options& o) {
         return setNumber(v, 0, 0xFFFFFFFFull, o.faults.dropAfterBytes);
     }},
    {"--corrupt-every", parseCorruption},
    {"--delay-ms",
     [](const std::string& v, Options& o) { return setNumber(v, 0, 600000, o.faults.delayMs); }},
    {"--line-rate",
     [](const std::string& v, Options& o) { return setNumber(v, 50, 10000000, o.lineRate); }},
    {"--idle-timeout",
     [](const std::string& v, Options& o) { return setNumber(v, 0, 86400, o.idleTimeoutSeconds); }},
    {"--log-limit", [](const std::string& v,
                       Options& o) { return setNumber(v, 4096, 1ull << 40, o.logLimitBytes); }},
};

// Options without a value: each sets one switch.
struct FlagRule {
    const char* name;
    void (*apply)(Options& options);
};

const FlagRule kFlags[] = {
    {"--silent", [](Options& o) { o.faults.silent = true; }},
    {"--store-altered", [](Options& o) { o.faults.storeAltered = true; }},
    {"--claim-held", [](Options& o) { o.faults.claimHeld = true; }},
    {"--old-terminal",
     [](Options& o) {
         o.device.takesOffers = false;
         o.device.answersIdentity = false;
     }},
    {"--no-identity-read", [](Options& o) { o.device.answersIdentity = false; }},
};

bool setFlag(const std::string& name, Options& options) {
    for (const FlagRule& flag : kFlags) {
        if (name != flag.name) continue;
        flag.apply(options);
        return true;
    }
    return false;
}

const OptionRule* findRule(const std::string& name) {
    for (const OptionRule& rule : kRules) {
        if (name == rule.name) return &rule;
    }
    return nullptr;
}

}  // namespace

ParseOutcome parseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") return ParseOutcome::Help;
        if (setFlag(name, options)) continue;
        const OptionRule* rule = findRule(name);
        if (!rule) {
            error = "unknown option '" + name + "'";
            return ParseOutcome::Error;
        }
        error = unavailableOption(name);
        if (!error.empty()) return ParseOutcome::Error;
        if (i + 1 >= argc) {
            error = "option " + name + " needs a value";
            return ParseOutcome::Error;
        }
        const std::string value = argv[++i];
        if (!rule->apply(value, options)) {
            error = "invalid value '" + value + "' for " + name;
            return ParseOutcome::Error;
        }
    }
    return ParseOutcome::Run;
}

const char* usageText() {
    return "usage: termsim [options]\n"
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
           "                         (default 200000; 10000 to 10000000)\n"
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
}

}  // namespace termsim
