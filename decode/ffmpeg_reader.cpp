#include "ffmpeg_reader.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "decode_limits.h"
#include "ffmpeg_names.h"
#include "recording_description.h"

namespace decode {
namespace {

constexpr int kIoBufferBytes = 32768;
// Demuxers of audio containers only: a playlist or a list of files to join
// would have FFmpeg open other files on the recording's say-so. (The Windows
// build's FFmpeg is cross-built with just these.)
constexpr const char* kContainers = "wav,w64,aiff,mp3,mov,ogg,flac,aac,matroska";
constexpr const char* kGoesRound = "is damaged: reading it comes to no end";
constexpr const char* kTooBig = "cannot be decoded: it takes more memory than there is";

// The recording's bytes as FFmpeg reads them, within the reading it may do.
class BoundedSource {
public:
    explicit BoundedSource(ByteSource& source)
        : source_(source), left_(kReadsOfTheFile * source.size() + kReadAllowanceBytes) {}

    ByteSource& source() { return source_; }
    // Whether FFmpeg read more than the bound lets it.
    bool spent() const { return spent_; }
    // Charges a read or seek that moves `bytes`; false once the bound is spent.
    bool charge(uint64_t bytes) {
        const uint64_t cost = bytes > kLeastCost ? bytes : kLeastCost;
        spent_ = spent_ || cost > left_;
        if (!spent_) left_ -= cost;
        return !spent_;
    }

private:
    ByteSource& source_;
    uint64_t left_;
    bool spent_ = false;
};

int readFromSource(void* opaque, uint8_t* into, int count) {
    auto* bounded = static_cast<BoundedSource*>(opaque);
    if (!bounded->charge(static_cast<uint64_t>(count))) return AVERROR_EXIT;
    const size_t got = bounded->source().read(into, static_cast<size_t>(count));
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int64_t seekInSource(void* opaque, int64_t offset, int whence) {
    auto* bounded = static_cast<BoundedSource*>(opaque);
    ByteSource& source = bounded->source();
    const int64_t size = static_cast<int64_t>(source.size());
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return size;
    if (!bounded->charge(0)) return -1;
    // FFmpeg turns a seek from the current position into one from the start.
    const int64_t target = whence == SEEK_END ? size + offset : offset;
    if ((whence != SEEK_SET && whence != SEEK_END) || target < 0) return -1;
    return source.seek(static_cast<uint64_t>(target)) ? target : -1;
}

// The decoders FFmpeg picks for the codecs tavctl takes, as FFmpeg's list of
// the decoders it may open (probing included): the host's FFmpeg then opens
// no decoder the Windows build lacks, and both read a file alike.
std::string decodersTaken() {
    std::string list;
    for (const std::string& codec : codecsTaken()) {
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codec.c_str());
        const AVCodec* decoder = descriptor ? avcodec_find_decoder(descriptor->id) : nullptr;
        if (decoder != nullptr) list += (list.empty() ? "" : ",") + std::string(decoder->name);
    }
    return list;
}

bool taken(const char* codec) {
    for (const std::string& name : codecsTaken()) {
        if (name == codec) return true;
    }
    return false;
}

// Rewinds the source whatever it found, so that the demuxer's probing afterwards begins at byte 0.
bool startsWith(ByteSource& source, const char* tag) {
    char start[4] = {};
    const bool found = source.read(reinterpret_cast<uint8_t*>(start), sizeof start) == 4 &&
                       std::memcmp(start, tag, 4) == 0;
    source.seek(0);
    return found;
}

class FfmpegReader : public RecordingReader {
public:
    explicit FfmpegReader(std::unique_ptr<ByteSource> source)
        : source_(std::move(source)), bounded_(*source_) {}
    ~FfmpegReader() override {
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        if (io_ != nullptr) av_freep(&io_->buffer);
        avio_context_free(&io_);
    }

    // Empty when the recording is open and its audio stream found, else why not.
    std::string open();

    // Whether FFmpeg found a container it reads.
    bool known() const { return format_ != nullptr && format_->iformat != nullptr; }

    const audio::PcmLayout& layout() const override { return layout_; }
    const std::string& description() const override { return description_; }
    uint64_t statedFrames() const override { return stated_; }
    size_t next(std::vector<uint8_t>& bytes) override;

private:
    std::string openContainer();
    std::string openCodec();
    void feed();
    size_t decodeNext(std::vector<uint8_t>& bytes);
    size_t toFloat(std::vector<uint8_t>& bytes);

    std::unique_ptr<ByteSource> source_;
    BoundedSource bounded_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;  // only changes the sample format, never the rate
    int stream_ = -1;
    int damaged_ = 0;
    uint64_t decoded_ = 0;
    bool rf64_ = false;
    audio::PcmLayout layout_;
    std::string description_;
    uint64_t stated_ = 0;
};

std::string FfmpegReader::openContainer() {
    rf64_ = startsWith(*source_, "RF64");
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, &bounded_, readFromSource, nullptr,
                             seekInSource);
    format_ = avformat_alloc_context();
    if (io_ == nullptr || format_ == nullptr) {
        if (io_ == nullptr) av_free(buffer);
        return "cannot be read: out of memory";
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->format_whitelist = av_strdup(kContainers);
    format_->protocol_whitelist = av_strdup("none");
    format_->codec_whitelist = av_strdup(decodersTaken().c_str());
    if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0) {
        return bounded_.spent() ? kGoesRound : "is not a recording in a format tavctl reads";
    }
    if (avformat_find_stream_info(format_, nullptr) < 0 || bounded_.spent()) {
        return bounded_.spent() ? kGoesRound
                                : "is " + containerName(format_->iformat->name, rf64_) +
                                      " but its streams cannot be read";
    }
    return "";
}

std::string FfmpegReader::openCodec() {
    const std::string container = containerName(format_->iformat->name, rf64_);
    // The stream is chosen by what the file states, not by the decoders at
    // hand, which differ between the builds' FFmpegs.
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodecID id =
        stream_ < 0 ? AV_CODEC_ID_NONE : format_->streams[stream_]->codecpar->codec_id;
    const AVCodec* decoder = taken(avcodec_get_name(id)) ? avcodec_find_decoder(id) : nullptr;
    if (decoder == nullptr) return "is " + container + " but holds no audio that tavctl decodes";
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        if (static_cast<int>(i) != stream_) format_->streams[i]->discard = AVDISCARD_ALL;
    }
    codec_ = avcodec_alloc_context3(decoder);
    const std::string codecText = codecName(avcodec_get_name(decoder->id));
    if (codec_ == nullptr ||
        avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0 ||
        avcodec_open2(codec_, decoder, nullptr) < 0) {
        return "is " + container + " with " + codecText + " audio that cannot be decoded";
    }
    const int channels = codec_->ch_layout.nb_channels;
    if (channels < 1 || channels > UINT16_MAX || codec_->sample_rate <= 0) {
        return "is " + container + " with " + codecText + " audio of no stated rate or channels";
    }
    layout_.kind = audio::SampleKind::Float;
    layout_.containerBits = 32;
    layout_.channels = static_cast<uint16_t>(channels);
    layout_.sampleRate = static_cast<uint32_t>(codec_->sample_rate);
    description_ = describeRecording(container, codecText, layout_.sampleRate,
                                     static_cast<unsigned>(channels));
    // A duration guessed from the bit rate and the file's size says nothing
    // of a file cut short; one its headers state does.
    const AVStream* stream = format_->streams[stream_];
    if (format_->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE &&
        stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        stated_ = static_cast<uint64_t>(
            av_rescale_q(stream->duration, stream->time_base, AVRational{1, codec_->sample_rate}));
    }
    return "";
}

std::string FfmpegReader::open() {
    std::string why = openContainer();
    if (why.empty()) why = openCodec();
    if (!why.empty()) return why;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    return packet_ != nullptr && frame_ != nullptr ? "" : "cannot be read: out of memory";
}

// Hands the decoder the stream's next packet, or the end of the stream. A
// file cut short ends where it breaks off, as a cut WAV file does.
void FfmpegReader::feed() {
    if (av_read_frame(format_, packet_) < 0) {
        if (bounded_.spent()) throw DecodeError(kGoesRound);
        avcodec_send_packet(codec_, nullptr);
        return;
    }
    if (packet_->stream_index == stream_) {
        const int sent = avcodec_send_packet(codec_, packet_);
        if (sent < 0 && sent != AVERROR(EAGAIN) && ++damaged_ > kDamagedPacketsTaken) {
            av_packet_unref(packet_);
            throw DecodeError("is damaged: its audio could not be decoded");
        }
    }
    av_packet_unref(packet_);
}

size_t FfmpegReader::toFloat(std::vector<uint8_t>& bytes) {
    if (frame_->ch_layout.nb_channels != layout_.channels ||
        frame_->sample_rate != static_cast<int>(layout_.sampleRate)) {
        throw DecodeError("changes its rate or channels part way through");
    }
    if (resampler_ == nullptr &&
        (swr_alloc_set_opts2(&resampler_, &frame_->ch_layout, AV_SAMPLE_FMT_FLT,
                             frame_->sample_rate, &frame_->ch_layout,
                             static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0,
                             nullptr) < 0 ||
         swr_init(resampler_) < 0)) {
        throw DecodeError("has samples tavctl cannot take");
    }
    const uint64_t blockBytes = static_cast<uint64_t>(frame_->nb_samples) * layout_.frameBytes();
    if (blockBytes > kLargestBlockBytes) {
        throw DecodeError("is damaged: one of its frames holds more samples than any recording's");
    }
    bytes.resize(static_cast<size_t>(blockBytes));
    uint8_t* out[] = {bytes.data()};
    const int made =
        swr_convert(resampler_, out, frame_->nb_samples,
                    const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
    if (made < 0) throw DecodeError("has samples tavctl cannot take");
    return static_cast<size_t>(made);
}

size_t FfmpegReader::next(std::vector<uint8_t>& bytes) {
    size_t frames = 0;
    try {
        frames = decodeNext(bytes);
    } catch (const std::bad_alloc&) {
        throw DecodeError(kTooBig);
    } catch (const std::length_error&) {
        throw DecodeError(kTooBig);
    }
    decoded_ += frames;
    if (decoded_ > kLongestRecordingSeconds * layout_.sampleRate) {
        throw DecodeError("goes on for more than " + std::to_string(kLongestRecordingSeconds / 60) +
                          " minutes; tavctl converts recordings of up to " +
                          std::to_string(kLongestRecordingSeconds / 60) + " minutes");
    }
    return frames;
}

size_t FfmpegReader::decodeNext(std::vector<uint8_t>& bytes) {
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == AVERROR_EOF) return 0;
        if (received == AVERROR(EAGAIN)) {
            feed();
            continue;
        }
        if (received < 0) {
            if (++damaged_ > kDamagedPacketsTaken) {
                throw DecodeError("is damaged: its audio could not be decoded");
            }
            continue;
        }
        const size_t frames = toFloat(bytes);
        av_frame_unref(frame_);
        if (frames > 0) return frames;
    }
}

}  // namespace

OpenedRecording openWithFfmpeg(std::unique_ptr<ByteSource> source) {
    // FFmpeg's notes on a damaged stream would come between tavctl's lines;
    // what matters reaches the operator as one line of tavctl's own.
    av_log_set_level(AV_LOG_QUIET);
    av_max_alloc(kLargestBlockBytes);
    try {
        auto reader = std::make_unique<FfmpegReader>(std::move(source));
        std::string why = reader->open();
        if (!why.empty()) return {nullptr, why, reader->known()};
        return {std::move(reader), "", true};
    } catch (const std::bad_alloc&) {
        return {nullptr, kTooBig, false};
    }
}

}  // namespace decode
