// What a file is by its first bytes, so that an operator who picked a
// recording in another container is told what it is rather than only that
// it is not a WAV file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavctl {

// The bytes at a file's start that tell every kind named here apart.
constexpr size_t kSignatureBytes = 12;

struct FileKind {
    const char* name;     // "WAV", "MP3", "M4A", "Ogg", "FLAC", "AIFF"; null when none fits
    const char* article;  // "a" or "an", as the name is spoken
};

// The kind the first `length` bytes of a file show.
FileKind fileKindOf(const uint8_t* start, size_t length);

bool isWaveFile(const FileKind& kind);

// "is an MP3 file, not a WAV file", or "is not a WAV file" for a kind not
// known here.
std::string notAWaveFile(const FileKind& kind);

}  // namespace tavctl
