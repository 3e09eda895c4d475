/*
 * Delivers the samples of a WAV or RF64 data chunk as PCM or float frames, a block at a time.
 * openWaveCodec limits the data to what the source holds, builds a reader and has it choose a
 * path: plain samples are read straight from the source, any other format goes through an ACM
 * stream that converts it to PCM. From then on next follows the path that stream_ shows, and
 * returns a count of whole frames, 0 at the end. The source position, left_ and the source block
 * carry over from call to call, so the data is read once, front to back.
 */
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
// 18 bytes, up to and including cbSize; a codec's own fields start right after them.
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
    // An unlisted tag is still named by its number: 0x0161 becomes "format 0x0161".
    char text[24];
    std::snprintf(text, sizeof text, "format 0x%04X", tag);
    return text;
}

// PCM and float samples: what the converter takes without a decoder.
bool plainLayout(const tavctl::WaveFormat& format, audio::PcmLayout& layout) {
    const uint16_t codec = format.encoding;
    const uint16_t bits = format.sampleBits;
    const bool pcm = codec == kTagPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool real = codec == kTagFloat && (bits == 32 || bits == 64);
    // blockAlign has to match packed samples: 16-bit stereo needs 16 / 8 * 2 = 4. Any other value,
    // such as 24-bit samples in 4-byte containers, fails here and is left to the codec path.
    if (!(pcm || real) || format.channels == 0 || format.blockAlign != bits / 8 * format.channels) {
        return false;
    }
    layout.kind = real        ? audio::SampleKind::Float
                  : bits == 8 ? audio::SampleKind::UnsignedInteger
                              : audio::SampleKind::SignedInteger;
    layout.containerBits = bits;
    layout.channels = format.channels;
    layout.sampleRate = format.sampleRate;
    return true;
}

class WaveCodecReader : public RecordingReader {
public:
    WaveCodecReader(std::unique_ptr<ByteSource> source, uint64_t dataOffset, uint64_t dataSize)
        : source_(std::move(source)), left_(dataSize) {
        source_->seek(dataOffset);
    }
    ~WaveCodecReader() override {
        // A prepared header has to be released while its stream is still open, so this comes
        // before the close.
        if (prepared_) acmStreamUnprepareHeader(stream_, &header_, 0);
        if (stream_ != nullptr) acmStreamClose(stream_, 0);
    }

    // Empty when a decoder for the format opened, else why not.
    std::string open(const tavctl::WaveChunks& chunks, const std::string& what);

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
    // Points into in_ and out_, so neither vector may be resized once openCodec has prepared it.
    ACMSTREAMHEADER header_{};
    bool prepared_ = false;
    bool started_ = false;
    bool ended_ = false;
    std::vector<uint8_t> in_;
    // Bytes at the front of in_ that the decoder has not taken yet.
    size_t inFilled_ = 0;
    std::vector<uint8_t> out_;
    audio::PcmLayout layout_;
    std::string description_;
};

// Opens an ACM stream from the recording's format to PCM and sizes both buffers for it. The format
// comes by value because its cbSize is corrected in place.
std::string WaveCodecReader::openCodec(std::vector<uint8_t> format) {
    // The codec's own fields end where the chunk does, whatever cbSize says;
    // a chunk without cbSize states none.
    format.resize(std::max(format.size(), kCommonBytes));
    auto* source = reinterpret_cast<WAVEFORMATEX*>(format.data());
    // A 20-byte chunk that states a cbSize of 32 gets 2, so the codec cannot read past the vector.
    source->cbSize =
        static_cast<WORD>(std::min<size_t>(source->cbSize, format.size() - kCommonBytes));
    // Only the tag is fixed; acmFormatSuggest fills in the rate, channels and sample width that
    // the decoder can produce.
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, source, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG) != 0 ||
        acmStreamOpen(&stream_, nullptr, source, &pcm, nullptr, 0, 0,
                      ACM_STREAMOPENF_NONREALTIME) != 0) {
        // Keeps the destructor from closing a stream that did not open.
        stream_ = nullptr;
        return "Windows has no decoder for it";
    }
    // The source block is rounded up to whole codec blocks, so that a full buffer ends on a block
    // boundary: with blocks of 36 bytes, 65536 becomes 1821 * 36 = 65556. A stated block size of 0
    // counts as 1, which avoids a division by zero.
    const uint32_t block = std::max<uint32_t>(source->nBlockAlign, 1);
    in_.resize((kSourceBlockBytes + block - 1) / block * block);
    DWORD outBytes = 0;
    // Asks how much output a full source block can give, so that out_ has room for each
    // conversion.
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
    // This layout describes the decoded samples, not the file's own; PCM of 8 bits is unsigned,
    // wider PCM signed.
    layout_.kind = pcm.wBitsPerSample == 8 ? audio::SampleKind::UnsignedInteger
                                           : audio::SampleKind::SignedInteger;
    layout_.containerBits = pcm.wBitsPerSample;
    layout_.channels = pcm.nChannels;
    layout_.sampleRate = pcm.nSamplesPerSec;
    return "";
}

std::string WaveCodecReader::open(const tavctl::WaveChunks& chunks, const std::string& what) {
    const tavctl::WaveFormat& format = chunks.layout.format;
    description_ =
        describeRecording(what, codecName(format.encoding), format.sampleRate, format.channels);
    // A plain layout leaves stream_ null, which is what later sends next to nextPlain.
    if (plainLayout(format, layout_)) return "";
    const std::string why = openCodec(chunks.formatChunk);
    return why.empty() ? "" : "is " + description_ + "; " + why;
}

// Reads as many whole frames as fit in a block: with 6-byte frames, 65536 / 6 gives 10922 frames
// or 65532 bytes. A tail shorter than one frame gives 0, which ends the recording. After a short
// read the vector is longer than the frames returned, so the count is what holds.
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
    // A short read means the source ended early; setting left_ to 0 makes the coming conversion
    // the last one instead of waiting for bytes that will not come.
    left_ = got < wanted ? 0 : left_ - got;
}

// Converts until some frames come out, since a decoder may take input without giving output yet.
// The bytes it leaves stay at the front of in_ for the next round.
size_t WaveCodecReader::nextDecoded(std::vector<uint8_t>& bytes) {
    while (!ended_) {
        fillSource();
        // Has to be worked out after fillSource: only then does 0 mean that all remaining data is
        // in the buffer.
        const bool last = left_ == 0;
        header_.cbSrcLength = static_cast<DWORD>(inFilled_);
        // Before the end the decoder takes whole blocks only and leaves a partial one for the next
        // round; at the end it is offered everything that remains.
        DWORD flags = last ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
        if (!started_) flags |= ACM_STREAMCONVERTF_START;
        started_ = true;
        if (acmStreamConvert(stream_, &header_, flags) != 0) {
            throw DecodeError("is damaged: Windows' decoder for it stopped");
        }
        const size_t used = std::min<size_t>(header_.cbSrcLengthUsed, inFilled_);
        // With a full buffer, nothing taken and nothing given, the next round would be the same
        // again and the loop would not end.
        if (!last && used == 0 && header_.cbDstLengthUsed == 0 && inFilled_ == in_.size()) {
            throw DecodeError("is damaged: Windows' decoder for it takes none of it");
        }
        // If 65520 of 65556 bytes were used, the last 36 move to the front and fillSource appends
        // after them.
        std::memmove(in_.data(), in_.data() + used, inFilled_ - used);
        inFilled_ -= used;
        // A decoder that takes nothing more of the last bytes has all it can use.
        ended_ = last && (used == 0 || inFilled_ == 0);
        // ended_ may already be set here: the last frames still go out, and the following call
        // returns 0.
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

tavctl::WaveChunks readWaveChunks(ByteSource& source) {
    return tavctl::readWaveChunks([&source](uint64_t offset, uint8_t* into, size_t count) {
        // A failed seek is passed on as a read of no bytes.
        return source.seek(offset) ? source.read(into, count) : size_t{0};
    });
}

bool holdsWaveCodec(const tavctl::WaveChunks& chunks) {
    return chunks.layout.format.stated && !chunks.formatChunk.empty() && chunks.layout.dataFound;
}

OpenedRecording openWaveCodec(std::unique_ptr<ByteSource> source,
                              const tavctl::WaveChunks& chunks) {
    // A file cut short holds less than its header states.
    const uint64_t offset = chunks.layout.dataOffset;
    // Taken before the source is moved into the reader. With 1000 bytes in the source and an
    // offset of 44, a stated size of 2000 is cut to 956; an offset past the end gives 0 instead of
    // wrapping around.
    const uint64_t held = source->size() > offset ? source->size() - offset : 0;
    auto reader = std::make_unique<WaveCodecReader>(std::move(source), offset,
                                                    std::min(chunks.dataSize, held));
    const std::string why = reader->open(chunks, chunks.rf64 ? "RF64" : "WAV");
    // The reader is destroyed on this return, which also closes a stream that openCodec had opened
    // before it failed.
    if (!why.empty()) return {nullptr, why, true};
    return {std::move(reader), "", true};
}

}  // namespace decode
