/*
 * Names a file's container by trying a table of tests on its first bytes; the first match wins.
 * fileKindOf walks the table, and isWaveFile and notAWaveFile work on the kind it returns, where a
 * null name means that no test matched.
 */
#include "file_signature.h"

#include <cstring>

namespace tavctl {
namespace {

// The length is checked before the compare, so a file shorter than the signature fails the test
// and nothing past its end is read.
bool bytesAt(const uint8_t* start, size_t length, size_t at, const char* text) {
    const size_t count = std::strlen(text);
    return length >= at + count && std::memcmp(start + at, text, count) == 0;
}

// Eleven set bits of an MPEG audio frame's sync, and a layer other than the
// reserved one.
bool mpegFrame(const uint8_t* start, size_t length) {
    // FF FB passes: FB & E0 is E0 and FB & 06 is 02. FF F1 fails, since F1 & 06 is 0.
    return length >= 2 && start[0] == 0xFF && (start[1] & 0xE0) == 0xE0 && (start[1] & 0x06) != 0;
}

bool aiff(const uint8_t* start, size_t length) {
    return bytesAt(start, length, 0, "FORM") &&
           (bytesAt(start, length, 8, "AIFF") || bytesAt(start, length, 8, "AIFC"));
}

struct Signature {
    FileKind kind;
    bool (*matches)(const uint8_t* start, size_t length);
};

constexpr const char* kWave = "WAV";

// A test that looks beyond byte 12 needs a larger kSignatureBytes; the furthest now are the four
// letters at offset 8.
const Signature kSignatures[] = {
    {{kWave, "a"},
     [](const uint8_t* s, size_t n) {
         return bytesAt(s, n, 0, "RIFF") && bytesAt(s, n, 8, "WAVE");
     }},
    {{"MP3", "an"},
     [](const uint8_t* s, size_t n) { return bytesAt(s, n, 0, "ID3") || mpegFrame(s, n); }},
    {{"M4A", "an"}, [](const uint8_t* s, size_t n) { return bytesAt(s, n, 4, "ftyp"); }},
    {{"Ogg", "an"}, [](const uint8_t* s, size_t n) { return bytesAt(s, n, 0, "OggS"); }},
    {{"FLAC", "a"}, [](const uint8_t* s, size_t n) { return bytesAt(s, n, 0, "fLaC"); }},
    {{"AIFF", "an"}, aiff},
};

}  // namespace

FileKind fileKindOf(const uint8_t* start, size_t length) {
    for (const Signature& signature : kSignatures) {
        if (signature.matches(start, length)) return signature.kind;
    }
    return {nullptr, nullptr};
}

bool isWaveFile(const FileKind& kind) {
    return kind.name != nullptr && std::strcmp(kind.name, kWave) == 0;
}

std::string notAWaveFile(const FileKind& kind) {
    if (kind.name == nullptr) return "is not a WAV file";
    return std::string("is ") + kind.article + " " + kind.name + " file, not a WAV file";
}

}  // namespace tavctl
