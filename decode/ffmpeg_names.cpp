/*
 * Turns FFmpeg's demuxer and codec names into the words an operator sees, by a linear search of
 * two constant tables; an unlisted name comes back unchanged. The codec table has a second job:
 * codecsTaken() hands out its first column as the codecs to accept, so a row added there both
 * names a codec and admits it.
 */
#include "ffmpeg_names.h"

#include <iterator>
#include <vector>

namespace decode {
namespace {

struct Name {
    const char* ffmpeg;
    const char* spoken;
};

// Each key is a demuxer's whole name, commas included, and is compared whole: "mov" alone matches
// no row.
const Name kContainers[] = {
    {"mov,mp4,m4a,3gp,3g2,mj2", "M4A"},
    {"mp3", "MP3"},
    {"ogg", "Ogg"},
    {"flac", "FLAC"},
    {"aiff", "AIFF"},
    {"wav", "WAV"},
    {"w64", "Wave64"},
    {"aac", "AAC"},
    {"matroska,webm", "Matroska"},
};

const Name kCodecs[] = {
    {"mp3", "MP3"},
    {"mp2", "MP2"},
    {"aac", "AAC"},
    {"alac", "ALAC"},
    {"vorbis", "Vorbis"},
    {"opus", "Opus"},
    {"flac", "FLAC"},
    {"pcm_mulaw", "mu-law"},
    {"pcm_alaw", "A-law"},
    {"adpcm_ima_wav", "IMA ADPCM"},
    {"adpcm_ms", "Microsoft ADPCM"},
    {"gsm_ms", "GSM 6.10"},
    {"pcm_f64le", "64-bit float"},
    {"pcm_f64be", "64-bit float"},
    {"pcm_f32le", "32-bit float"},
    {"pcm_f32be", "32-bit float"},
    {"pcm_s16be", "16-bit PCM"},
    {"pcm_s16le", "16-bit PCM"},
    {"pcm_s24be", "24-bit PCM"},
    {"pcm_s24le", "24-bit PCM"},
    {"pcm_s32be", "32-bit PCM"},
    {"pcm_s32le", "32-bit PCM"},
    {"pcm_u8", "8-bit PCM"},
    {"pcm_s8", "8-bit PCM"},
};

std::string lookUp(const Name* table, size_t count, const std::string& name) {
    for (size_t i = 0; i < count; ++i) {
        if (name == table[i].ffmpeg) return table[i].spoken;
    }
    return name;
}

}  // namespace

// The flag outranks the table: "wav" with rf64 set gives "RF64", not "WAV".
std::string containerName(const std::string& demuxer, bool rf64) {
    if (rf64) return "RF64";
    return lookUp(kContainers, std::size(kContainers), demuxer);
}

std::string codecName(const std::string& codec) {
    return lookUp(kCodecs, std::size(kCodecs), codec);
}

const std::vector<std::string>& codecsTaken() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<std::string> taken = [] {
        std::vector<std::string> names;
        for (const Name& codec : kCodecs) names.emplace_back(codec.ffmpeg);
        return names;
    }();
    return taken;
}

}  // namespace decode
