// Windows decodes with what the system offers: the audio compression manager
// for the codecs inside WAV and RF64 files, Media Foundation for MP3, M4A and
// FLAC. It has no decoder for Ogg Vorbis or Opus, and Media Foundation reads
// no AIFF: those go to libsndfile, linked into the program.
#include <cstring>
#include <iterator>

#include "media_foundation_reader_win.h"
#include "recording_reader.h"
#include "sndfile_reader.h"
#include "wave_codec_reader_win.h"

namespace decode {
namespace {

struct Container {
    const char* name;
    size_t at;  // where its mark is in the first bytes
    const char* mark;
};

const Container kMediaFoundation[] = {
    {"MP3", 0, "ID3"},
    {"M4A", 4, "ftyp"},
    {"FLAC", 0, "fLaC"},
};

// Ogg Vorbis and Opus, AIFF and AIFF-C: libsndfile tells them apart.
const char* const kSndfileMarks[] = {"OggS", "FORM"};

bool markedAs(const uint8_t* start, size_t length, size_t at, const char* mark) {
    const size_t count = std::strlen(mark);
    return length >= at + count && std::memcmp(start + at, mark, count) == 0;
}

// An MPEG audio frame's sync without an ID3 tag before it.
bool mpegFrame(const uint8_t* start, size_t length) {
    return length >= 2 && start[0] == 0xFF && (start[1] & 0xE0) == 0xE0;
}

}  // namespace

OpenedRecording openRecording(const std::string& path) {
    std::unique_ptr<ByteSource> source = fileSource(path);
    if (source == nullptr) return {nullptr, "cannot be read"};
    uint8_t start[12] = {};
    const size_t length = source->read(start, sizeof start);
    const tavctl::WaveChunks chunks = readWaveChunks(*source);
    if (holdsWaveCodec(chunks)) return openWaveCodec(std::move(source), chunks);
    for (const char* mark : kSndfileMarks) {
        if (markedAs(start, length, 0, mark) && source->seek(0)) {
            return openWithSndfile(std::move(source));
        }
    }
    for (const Container& container : kMediaFoundation) {
        if (markedAs(start, length, container.at, container.mark)) {
            return openWithMediaFoundation(path, container.name);
        }
    }
    if (mpegFrame(start, length)) return openWithMediaFoundation(path, "MP3");
    return {nullptr, "is not a recording in a format tavctl reads"};
}

const char* formatsDecoded() {
    return "MP3, M4A (AAC), Ogg Vorbis, Opus, FLAC, AIFF, RF64, and WAV in PCM, float, mu-law, "
           "A-law, IMA or Microsoft ADPCM or MP3 on Windows";
}

}  // namespace decode
