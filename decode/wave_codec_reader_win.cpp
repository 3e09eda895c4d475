#include "wave_codec_reader_win.h"

#include <windows.h>
// The audio compression manager's header needs the multimedia types first.
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "recording_description.h"

namespace decode {
namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr size_t kSubFormatAt = 24;
constexpr size_t kCommonBytes = sizeof(WAVEFORMATEX);
// About a second of a compressed recording at a time: a block of every codec
// fits, and memory stays the same for any length.
constexpr uint32_t kSourceBlockBytes = 65536;

struct CodecName {
    uint16_t tag;
    const char* name;
};

const CodecName kCodecNames[] = {
    {kTagPcm, "PCM"},
    {kTagFloat, "float"},
    {WAVE_FORMAT_ALAW, "A-law"},
    {WAVE_FORMAT_MULAW, "mu-law"},
    {WAVE_FORMAT_ADPCM, "Microsoft ADPCM"},
    {WAVE_FORMAT_IMA_ADPCM, "IMA ADPCM"},
    {WAVE_FORMAT_MPEGLAYER3, "MP3"},
    {WAVE_FORMAT_GSM610, "GSM 6.10"},
};

std::string codecName(uint16_t tag) {
    for (const CodecName& codec : kCodecNames) {
        if (codec.tag == tag) return codec.name;
    }
    char text[24];
    std::snprintf(text, sizeof text, "format 0x%04X", tag);
    return text;
}

// The codec a format states: that of the sub-format for an extensible one.
uint16_t codecOf(const std::vector<uint8_t>& format) {
    const FormatFields fields = formatFields(format);
    if (fields.tag == kTagExtensible && format.size() >= kSubFormatAt + 2) {
        return static_cast<uint16_t>(format[kSubFormatAt] | format[kSubFormatAt + 1] << 8);
    }
    return fields.tag;
}

// PCM and float samples: what the converter takes without a decoder.
bool plainLayout(const std::vector<uint8_t>& format, audio::PcmLayout& layout) {
    const FormatFields fields = formatFields(format);
    const uint16_t codec = codecOf(format);
    const uint16_t bits = fields.sampleBits;
    const bool pcm = codec == kTagPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool real = codec == kTagFloat && (bits == 32 || bits == 64);
    if (!(pcm || real) || fields.channels == 0 || fields.blockAlign != bits / 8 * fields.channels) {
        return false;
    }
    layout.kind = real        ? audio::SampleKind::Float
                  : bits == 8 ? audio::SampleKind::UnsignedInteger
                              : audio::SampleKind::SignedInteger;
    layout.containerBits = bits;
    layout.channels = fields.channels;
    layout.sampleRate = fields.sampleRate;
    return true;
}

class WaveCodecReader : public RecordingReader {
public:
    WaveCodecReader(std::unique_ptr<ByteSource> source, const WaveChunks& chunks)
        : source_(std::move(source)), left_(chunks.dataSize) {
        source_->seek(chunks.dataOffset);
    }
    ~WaveCodecReader() override {
        if (prepared_) acmStreamUnprepareHeader(stream_, &header_, 0);
        if (stream_ != nullptr) acmStreamClose(stream_, 0);
    }

    // Empty when a decoder for the format opened, else why not.
    std::string open(const std::vector<uint8_t>& format, const std::string& what);

    const audio::PcmLayout& layout() const override { return layout_; }
    const std::string& description() const override { return description_; }
    size_t next(std::vector<uint8_t>& bytes) override;

private:
    std::string openCodec(std::vector<uint8_t> format);
    size_t nextPlain(std::vector<uint8_t>& bytes);
    size_t nextDecoded(std::vector<uint8_t>& bytes);
    void fillSource();

    std::unique_ptr<ByteSource> source_;
    uint64_t left_;  // data bytes not yet read
    HACMSTREAM stream_ = nullptr;
    ACMSTREAMHEADER header_{};
    bool prepared_ = false;
    bool started_ = false;
    bool ended_ = false;
    std::vector<uint8_t> in_;
    size_t inFilled_ = 0;
    std::vector<uint8_t> out_;
    audio::PcmLayout layout_;
    std::string description_;
};

std::string WaveCodecReader::openCodec(std::vector<uint8_t> format) {
    // The codec's own fields end where the chunk does, whatever cbSize says.
    auto* source = reinterpret_cast<WAVEFORMATEX*>(format.data());
    source->cbSize =
        static_cast<WORD>(std::min<size_t>(source->cbSize, format.size() - kCommonBytes));
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, source, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG) != 0 ||
        acmStreamOpen(&stream_, nullptr, source, &pcm, nullptr, 0, 0,
                      ACM_STREAMOPENF_NONREALTIME) != 0) {
        stream_ = nullptr;
        return "Windows has no decoder for it";
    }
    const uint32_t block = std::max<uint32_t>(source->nBlockAlign, 1);
    in_.resize((kSourceBlockBytes + block - 1) / block * block);
    DWORD outBytes = 0;
    if (acmStreamSize(stream_, static_cast<DWORD>(in_.size()), &outBytes, ACM_STREAMSIZEF_SOURCE) !=
            0 ||
        outBytes == 0) {
        return "Windows has no decoder for it";
    }
    out_.resize(outBytes);
    header_.cbStruct = sizeof header_;
    header_.pbSrc = in_.data();
    header_.cbSrcLength = static_cast<DWORD>(in_.size());
    header_.pbDst = out_.data();
    header_.cbDstLength = outBytes;
    if (acmStreamPrepareHeader(stream_, &header_, 0) != 0) return "Windows has no decoder for it";
    prepared_ = true;
    layout_.kind = pcm.wBitsPerSample == 8 ? audio::SampleKind::UnsignedInteger
                                           : audio::SampleKind::SignedInteger;
    layout_.containerBits = pcm.wBitsPerSample;
    layout_.channels = pcm.nChannels;
    layout_.sampleRate = pcm.nSamplesPerSec;
    return "";
}

std::string WaveCodecReader::open(const std::vector<uint8_t>& format, const std::string& what) {
    const FormatFields fields = formatFields(format);
    description_ =
        describeRecording(what, codecName(codecOf(format)), fields.sampleRate, fields.channels);
    if (plainLayout(format, layout_)) return "";
    const std::string why = openCodec(format);
    return why.empty() ? "" : "is " + description_ + "; " + why;
}

size_t WaveCodecReader::nextPlain(std::vector<uint8_t>& bytes) {
    const uint32_t frameBytes = layout_.frameBytes();
    const size_t frames =
        static_cast<size_t>(std::min<uint64_t>(left_, kSourceBlockBytes) / frameBytes);
    bytes.resize(frames * frameBytes);
    const size_t got = source_->read(bytes.data(), bytes.size());
    left_ -= got;
    return got / frameBytes;
}

// Tops the source block up from the data chunk, after what the decoder left.
void WaveCodecReader::fillSource() {
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(left_, in_.size() - inFilled_));
    const size_t got = source_->read(in_.data() + inFilled_, wanted);
    inFilled_ += got;
    left_ = got < wanted ? 0 : left_ - got;
}

size_t WaveCodecReader::nextDecoded(std::vector<uint8_t>& bytes) {
    while (!ended_) {
        fillSource();
        const bool last = left_ == 0;
        header_.cbSrcLength = static_cast<DWORD>(inFilled_);
        DWORD flags = last ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
        if (!started_) flags |= ACM_STREAMCONVERTF_START;
        started_ = true;
        if (acmStreamConvert(stream_, &header_, flags) != 0) {
            throw DecodeError("is damaged: Windows' decoder for it stopped");
        }
        const size_t used = std::min<size_t>(header_.cbSrcLengthUsed, inFilled_);
        if (!last && used == 0 && header_.cbDstLengthUsed == 0 && inFilled_ == in_.size()) {
            throw DecodeError("is damaged: Windows' decoder for it takes none of it");
        }
        std::memmove(in_.data(), in_.data() + used, inFilled_ - used);
        inFilled_ -= used;
        // A decoder that takes nothing more of the last bytes has all it can use.
        ended_ = last && (used == 0 || inFilled_ == 0);
        const size_t frames = header_.cbDstLengthUsed / layout_.frameBytes();
        if (frames > 0) {
            bytes.assign(out_.begin(), out_.begin() + frames * layout_.frameBytes());
            return frames;
        }
    }
    return 0;
}

size_t WaveCodecReader::next(std::vector<uint8_t>& bytes) {
    return stream_ == nullptr ? nextPlain(bytes) : nextDecoded(bytes);
}

}  // namespace

OpenedRecording openWaveCodec(std::unique_ptr<ByteSource> source, const WaveChunks& chunks,
                              const char* container) {
    auto reader = std::make_unique<WaveCodecReader>(std::move(source), chunks);
    const std::string why = reader->open(chunks.format, container);
    if (!why.empty()) return {nullptr, why, true};
    return {std::move(reader), "", true};
}

}  // namespace decode
