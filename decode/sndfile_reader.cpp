#include "sndfile_reader.h"

#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <iterator>

#include "recording_description.h"

namespace decode {
namespace {

// The frames one next() decodes at most: what a reader holds in memory,
// however long the recording.
constexpr sf_count_t kBlockFrames = 4096;

struct Name {
    int format;
    const char* spoken;
};

// The containers taken here. libsndfile reads many more; they are either
// another decoder's or refused.
const Name kContainers[] = {{SF_FORMAT_OGG, "Ogg"}, {SF_FORMAT_AIFF, "AIFF"}};

// Spelled as the host's decoder spells them, so a report line reads the same
// on both.
const Name kCodecs[] = {
    {SF_FORMAT_VORBIS, "Vorbis"},       {SF_FORMAT_OPUS, "Opus"},
    {SF_FORMAT_PCM_S8, "8-bit PCM"},    {SF_FORMAT_PCM_U8, "8-bit PCM"},
    {SF_FORMAT_PCM_16, "16-bit PCM"},   {SF_FORMAT_PCM_24, "24-bit PCM"},
    {SF_FORMAT_PCM_32, "32-bit PCM"},   {SF_FORMAT_FLOAT, "32-bit float"},
    {SF_FORMAT_DOUBLE, "64-bit float"}, {SF_FORMAT_ULAW, "mu-law"},
    {SF_FORMAT_ALAW, "A-law"},          {SF_FORMAT_IMA_ADPCM, "IMA ADPCM"},
    {SF_FORMAT_GSM610, "GSM 6.10"},
};

// Null when `format` is not in the table.
template <size_t count>
const char* nameOf(const Name (&table)[count], int format) {
    for (const Name& name : table) {
        if (name.format == format) return name.spoken;
    }
    return nullptr;
}

// libsndfile's virtual file over a ByteSource, which keeps no position of
// its own to tell.
class SourceFile {
public:
    explicit SourceFile(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

    static SF_VIRTUAL_IO callbacks() {
        SF_VIRTUAL_IO io{};
        io.get_filelen = [](void* self) { return of(self).length(); };
        io.seek = [](sf_count_t offset, int whence, void* self) {
            return of(self).seek(offset, whence);
        };
        io.read = [](void* into, sf_count_t count, void* self) {
            return of(self).read(into, count);
        };
        io.tell = [](void* self) { return of(self).at_; };
        return io;
    }

private:
    static SourceFile& of(void* self) { return *static_cast<SourceFile*>(self); }

    sf_count_t length() const { return static_cast<sf_count_t>(source_->size()); }

    sf_count_t seek(sf_count_t offset, int whence) {
        const sf_count_t base = whence == SEEK_CUR ? at_ : whence == SEEK_END ? length() : 0;
        const sf_count_t to = base + offset;
        if (to < 0 || !source_->seek(static_cast<uint64_t>(to))) return -1;
        at_ = to;
        return at_;
    }

    sf_count_t read(void* into, sf_count_t count) {
        if (count <= 0) return 0;
        const size_t got = source_->read(static_cast<uint8_t*>(into), static_cast<size_t>(count));
        at_ += static_cast<sf_count_t>(got);
        return static_cast<sf_count_t>(got);
    }

    std::unique_ptr<ByteSource> source_;
    sf_count_t at_ = 0;
};

class SndfileReader : public RecordingReader {
public:
    explicit SndfileReader(std::unique_ptr<ByteSource> source)
        : file_(std::move(source)), io_(SourceFile::callbacks()) {}
    ~SndfileReader() override {
        if (sound_ != nullptr) sf_close(sound_);
    }
    SndfileReader(const SndfileReader&) = delete;
    SndfileReader& operator=(const SndfileReader&) = delete;

    // False when libsndfile does not read it as one of the containers taken here.
    bool open();

    const audio::PcmLayout& layout() const override { return layout_; }
    const std::string& description() const override { return description_; }
    uint64_t statedFrames() const override { return stated_; }
    size_t next(std::vector<uint8_t>& bytes) override;

private:
    SourceFile file_;  // libsndfile holds its address
    SF_VIRTUAL_IO io_;
    SNDFILE* sound_ = nullptr;
    audio::PcmLayout layout_;
    std::string description_;
    std::vector<float> samples_;
    uint64_t stated_ = 0;
};

bool SndfileReader::open() {
    SF_INFO info{};
    sound_ = sf_open_virtual(&io_, SFM_READ, &info, &file_);
    if (sound_ == nullptr) return false;
    const char* container = nameOf(kContainers, info.format & SF_FORMAT_TYPEMASK);
    if (container == nullptr || info.channels <= 0 || info.channels > UINT16_MAX ||
        info.samplerate <= 0) {
        return false;
    }
    const char* codec = nameOf(kCodecs, info.format & SF_FORMAT_SUBMASK);
    layout_.kind = audio::SampleKind::Float;
    layout_.containerBits = 32;
    layout_.channels = static_cast<uint16_t>(info.channels);
    layout_.sampleRate = static_cast<uint32_t>(info.samplerate);
    description_ = describeRecording(container, codec == nullptr ? container : codec,
                                     layout_.sampleRate, layout_.channels);
    stated_ = info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
    return true;
}

// A recording cut short ends where its last whole block does, as a cut WAV
// file ends where its bytes do.
size_t SndfileReader::next(std::vector<uint8_t>& bytes) {
    samples_.resize(static_cast<size_t>(kBlockFrames) * layout_.channels);
    const sf_count_t frames = sf_readf_float(sound_, samples_.data(), kBlockFrames);
    const size_t taken = frames > 0 ? static_cast<size_t>(frames) : 0;
    bytes.resize(taken * layout_.frameBytes());
    if (taken > 0) std::memcpy(bytes.data(), samples_.data(), bytes.size());
    return taken;
}

}  // namespace

OpenedRecording openWithSndfile(std::unique_ptr<ByteSource> source) {
    auto reader = std::make_unique<SndfileReader>(std::move(source));
    // Not known: the caller tells what the file looks like from its first bytes.
    if (!reader->open()) return {nullptr, "is not an Ogg Vorbis, Opus or AIFF recording"};
    return {std::move(reader), ""};
}

}  // namespace decode
