// Recordings in the formats an operator brings (MP3, M4A, FLAC, Ogg, AIFF,
// RF64, and WAV files of telephone and compressed codecs) decoded into the
// sample frames the conversion core takes, block by block: a long recording
// costs no more memory than a short one. Both builds decode with FFmpeg's
// libraries, and refuse in one line what would not decode within the bounds
// of decode_limits.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pcm_layout.h"

namespace decode {

// A recording that stops making sense part way through.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordingReader {
public:
    virtual ~RecordingReader() = default;

    // How the frames next() gives are laid out.
    virtual const audio::PcmLayout& layout() const = 0;

    // "MP3, 44100 Hz, stereo": what the recording is, for the report line.
    virtual const std::string& description() const = 0;

    // The frames the recording states it holds (its container's duration,
    // not a guess from its bit rate); 0 when it states none. A recording cut
    // short decodes fewer.
    virtual uint64_t statedFrames() const { return 0; }

    // The next frames, layout().frameBytes() each, into `bytes` (resized to
    // fit); zero frames at the end. Throws DecodeError when the recording
    // breaks off in a way the decoder cannot pass over.
    virtual size_t next(std::vector<uint8_t>& bytes) = 0;
};

struct OpenedRecording {
    std::unique_ptr<RecordingReader> reader;  // null when the file is not taken
    std::string why;                          // one line, when it is not
    // The decoder knew the file's format, and `why` names it; otherwise the
    // caller may know better what the file is.
    bool known = false;
};

// Opens the recording at `path` (UTF-8).
OpenedRecording openRecording(const std::string& path);

// The formats this build decodes, for the operator's messages.
const char* formatsDecoded();

}  // namespace decode
