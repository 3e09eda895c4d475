// What the terminal gets from one prompt file and whether it is what the
// terminal plays. The tag search, the cut and the size rule are the dialog's
// own (the slots' size rule, the package build from paths); only the stated
// format is read here besides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_signature.h"
#include "wave_format.h"

namespace tavctl {

// The terminal plays 8000 samples of one byte per second.
constexpr uint32_t kTerminalBytesPerSecond = 8000;

struct PromptFlag {
    const char* code;     // "unreadable", "refused", "no-tag", "cut", "short", "format"
    std::string message;  // what is wrong and what to do
};

struct PromptCheck {
    std::string path;
    unsigned long size = 0;   // as the dialog measures it; 0 for an unreadable file
    bool accepted = false;    // a slot takes the file
    bool tagFound = false;    // a "data" tag lies within the bytes read
    uint32_t tagOffset = 0;   // where the tag starts
    uint32_t stated = 0;      // the length after the tag
    uint32_t sent = 0;        // sample bytes the terminal gets
    uint32_t zeroFilled = 0;  // of those, bytes past the end of the file, sent as 0
    wavfile::WaveFormat format;
    FileKind kind{nullptr, nullptr};  // what the file's first bytes show it to be
    // The recording's own length, its data bytes by the byte rate of its
    // format; below 0 when its header does not tell.
    double recordedSeconds = -1;
    bool longerThanAPrompt = false;  // converting it needs --fit
    std::vector<PromptFlag> flags;

    double seconds() const { return static_cast<double>(sent) / kTerminalBytesPerSecond; }
};

PromptCheck checkPrompt(const std::string& path);

// True for a flag that stops "tavctl write" unless --force: the file is one
// a slot takes, but the terminal would not play it as the operator meant
// (noise, silence, a cut, or zeros at its end).
bool stopsWrite(const PromptFlag& flag);

}  // namespace tavctl
