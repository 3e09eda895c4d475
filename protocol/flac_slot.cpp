#include "flac_slot.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <memory>

namespace proto {
namespace {

constexpr uint32_t kSampleRate = 8000;  // stated only: nothing decodes by it
constexpr uint32_t kBits = 8;
constexpr int kMidpoint = 128;
constexpr size_t kMetadataAt = 4;
constexpr uint8_t kLastMetadata = 0x80;
constexpr uint8_t kStreamInfoType = 0;
constexpr size_t kStreamInfoSize = 34;

uint32_t bigEndian(const uint8_t* at, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value = value << 8 | at[i];
    return value;
}

// ---- the encoder ----

struct EncoderDeleter {
    void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};
struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

FLAC__StreamEncoderWriteStatus collect(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                       size_t bytes, uint32_t, uint32_t, void* data) {
    auto& out = *static_cast<std::vector<uint8_t>*>(data);
    out.insert(out.end(), buffer, buffer + bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// libFLAC adds a comment block with its own name after STREAMINFO: the
// slot needs none, and a terminal takes none.
std::vector<uint8_t> withStreamInfoAlone(const std::vector<uint8_t>& stream) {
    size_t at = kMetadataAt;
    bool last = false;
    while (!last && at + 4 <= stream.size()) {
        last = (stream[at] & kLastMetadata) != 0;
        at += 4 + bigEndian(&stream[at + 1], 3);
    }
    if (!last || at > stream.size()) return {};
    std::vector<uint8_t> out(stream.begin(), stream.begin() + kFlacHeadSize);
    out[kMetadataAt] = kLastMetadata | kStreamInfoType;
    out.insert(out.end(), stream.begin() + at, stream.end());
    return out;
}

bool configure(FLAC__StreamEncoder* encoder, size_t length) {
    return FLAC__stream_encoder_set_channels(encoder, 1) &&
           FLAC__stream_encoder_set_bits_per_sample(encoder, kBits) &&
           FLAC__stream_encoder_set_sample_rate(encoder, kSampleRate) &&
           FLAC__stream_encoder_set_compression_level(encoder, 8) &&
           FLAC__stream_encoder_set_blocksize(encoder, kFlacBlock) &&
           FLAC__stream_encoder_set_do_exhaustive_model_search(encoder, true) &&
           FLAC__stream_encoder_set_total_samples_estimate(encoder, length);
}

// ---- the decoder ----

// What the decoder reads from and writes to, and what the stream stated.
struct Decoding {
    const uint8_t* coded;
    size_t size;
    size_t at = 0;
    uint8_t* out;
    uint32_t length;
    uint32_t written = 0;
    uint32_t block = 0;  // STREAMINFO's
    bool failed = false;
};

// STREAMINFO, the only and last block: min = max block size (fixed-size
// frames) of at most kMaxFlacBlock, one channel, 8 bits, `length` samples.
bool statesTheSlot(const uint8_t* coded, size_t size, uint32_t length, uint32_t& block) {
    if (size < kFlacHeadSize || !std::equal(coded, coded + 4, "fLaC") ||
        coded[kMetadataAt] != (kLastMetadata | kStreamInfoType) ||
        bigEndian(coded + kMetadataAt + 1, 3) != kStreamInfoSize) {
        return false;
    }
    const uint8_t* info = coded + kMetadataAt + 4;
    const uint32_t smallest = bigEndian(info, 2);
    block = bigEndian(info + 2, 2);
    const uint32_t channels = ((info[12] >> 1) & 0x07) + 1;
    const uint32_t bits = (((info[12] & 0x01) << 4) | (info[13] >> 4)) + 1;
    const uint64_t samples =
        (static_cast<uint64_t>(info[13] & 0x0F) << 32) | bigEndian(info + 14, 4);
    return smallest == block && block >= 16 && block <= kMaxFlacBlock && channels == 1 &&
           bits == kBits && samples == length;
}

// The block size a frame header states (0: none libFLAC would take).
uint32_t codedBlockSize(uint32_t code) {
    if (code == 1) return 192;
    if (code >= 2 && code <= 5) return 576u << (code - 2);
    if (code >= 8) return 256u << (code - 8);
    return 0;
}

// The bytes of a UTF-8-like frame number by its first byte, as libFLAC
// reads them; 0 for a first byte it refuses.
size_t numberBytes(uint8_t first) {
    if ((first & 0x80) == 0) return 1;
    for (size_t bytes = 2; bytes <= 6; ++bytes) {
        const uint8_t mark = static_cast<uint8_t>(0xFF00 >> bytes);
        if ((first & (mark | (0x80 >> bytes))) == mark) return bytes;
    }
    return 0;
}

// The frame header at `at`, read before libFLAC reads it: that libFLAC
// would size its buffers by. A fixed-size frame, one channel coded alone,
// 8 bits, no more samples than the stream's block size. Its CRC-8 is left
// to libFLAC, which refuses a header that fails it.
bool frameFits(const Decoding& d, size_t at) {
    const uint8_t* header = d.coded + at;
    const size_t left = d.size - at;
    if (left < 6 || header[0] != 0xFF || header[1] != 0xF8) return false;
    const uint32_t code = header[2] >> 4;
    const uint32_t channel = header[3] >> 4;
    const uint32_t sampleSize = (header[3] >> 1) & 0x07;
    if (channel != 0 || sampleSize > 1) return false;
    uint32_t block = codedBlockSize(code);
    if (code == 6 || code == 7) {
        const size_t number = numberBytes(header[4]);
        const size_t extra = code == 6 ? 1 : 2;
        if (number == 0 || left < 4 + number + extra) return false;
        block = bigEndian(header + 4 + number, extra) + 1;
    }
    return block != 0 && block <= d.block;
}

FLAC__StreamDecoderReadStatus readCoded(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                        size_t* bytes, void* data) {
    auto& d = *static_cast<Decoding*>(data);
    if (d.failed) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    if (d.at == d.size) {
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    // A byte at a time: after an error libFLAC searches for the next frame,
    // and it must not find one in bytes it already holds but that no
    // header check has seen; it has to ask for them, and is refused.
    *bytes = 1;
    buffer[0] = d.coded[d.at++];
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderTellStatus tellCoded(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                        void* data) {
    *offset = static_cast<const Decoding*>(data)->at;
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderWriteStatus writeSamples(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const samples[], void* data) {
    auto& d = *static_cast<Decoding*>(data);
    const FLAC__FrameHeader& header = frame->header;
    if (d.failed || header.channels != 1 || header.bits_per_sample != kBits ||
        header.blocksize > d.block || header.blocksize > d.length - d.written) {
        d.failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    for (uint32_t i = 0; i < header.blocksize; ++i) {
        const FLAC__int32 sample = samples[0][i];
        if (sample < -kMidpoint || sample >= kMidpoint) {
            d.failed = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        d.out[d.written++] = static_cast<uint8_t>(sample + kMidpoint);
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void noteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    static_cast<Decoding*>(data)->failed = true;
}

// Frame by frame, each header checked before libFLAC reads it; the last
// frame must end where the stream does.
bool decodeFrames(FLAC__StreamDecoder* decoder, Decoding& d) {
    if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder) || d.failed) return false;
    for (;;) {
        FLAC__uint64 at = 0;
        if (!FLAC__stream_decoder_get_decode_position(decoder, &at)) return false;
        if (at == d.size) return d.written == d.length;
        if (!frameFits(d, static_cast<size_t>(at)) ||
            !FLAC__stream_decoder_process_single(decoder) || d.failed) {
            return false;
        }
        FLAC__uint64 after = 0;
        if (!FLAC__stream_decoder_get_decode_position(decoder, &after) || after <= at) {
            return false;
        }
    }
}

}  // namespace

std::vector<uint8_t> flacSlot(const uint8_t* samples, size_t length) {
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
    std::vector<uint8_t> stream;
    if (!encoder || !configure(encoder.get(), length) ||
        FLAC__stream_encoder_init_stream(encoder.get(), collect, nullptr, nullptr, nullptr,
                                         &stream) != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        return {};
    }
    std::vector<FLAC__int32> signedSamples(samples, samples + length);
    for (FLAC__int32& sample : signedSamples) sample -= kMidpoint;
    const FLAC__int32* const channels[] = {signedSamples.data()};
    const bool coded =
        FLAC__stream_encoder_process(encoder.get(), channels, static_cast<uint32_t>(length));
    if (!FLAC__stream_encoder_finish(encoder.get()) || !coded) return {};
    return withStreamInfoAlone(stream);
}

bool unflacSlot(const uint8_t* coded, size_t size, uint32_t length, uint8_t* out) {
    Decoding d{coded, size, 0, out, length};
    if (!statesTheSlot(coded, size, length, d.block)) return false;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder ||
        FLAC__stream_decoder_init_stream(decoder.get(), readCoded, nullptr, tellCoded, nullptr,
                                         nullptr, writeSamples, nullptr, noteError,
                                         &d) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return false;
    }
    const bool whole = decodeFrames(decoder.get(), d);
    FLAC__stream_decoder_finish(decoder.get());
    return whole;
}

}  // namespace proto
