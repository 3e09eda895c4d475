// Both builds open every recording with FFmpeg.
#include "ffmpeg_reader.h"
#include "recording_reader.h"

namespace decode {

OpenedRecording openRecording(const std::string& path) {
    std::unique_ptr<ByteSource> source = fileSource(path);
    // Leaves known false: nothing has looked at the contents yet.
    if (source == nullptr) return {nullptr, "cannot be read"};
    return openWithFfmpeg(std::move(source));
}

// Text for messages alone; what opens is decided by the FFmpeg reader's container list and
// codecsTaken().
const char* formatsDecoded() {
    return "MP3, M4A (AAC, ALAC), Ogg Vorbis, Opus, FLAC, AIFF, RF64, and WAV in PCM, float, "
           "mu-law, A-law, IMA or Microsoft ADPCM or MP3";
}

}  // namespace decode
