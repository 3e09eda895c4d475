#include "prompt_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

#include "file_signature.h"
#include "input_file.h"
#include "interrupt_guard.h"
#include "prompt_converter.h"
#include "prompt_level_report.h"
#include "recording_reader.h"
#include "wav_writer.h"
#include "whole_file.h"
#include "wave_format.h"
#include "utf8_path.h"

namespace tavctl {
namespace {

constexpr uint32_t kLowestRate = 8000;
constexpr uint32_t kHighestRate = 192000;
constexpr size_t kBlockFrames = 16384;
// What the own WAV path takes; every other format goes to the decoder.
constexpr const char* kTaken =
    "tavctl converts PCM of 8, 16, 24 or 32 bits and 32- or 64-bit float, 8000 to 192000 Hz";

std::string seconds(uint64_t samples) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(samples) / audio::kPromptRate);
    return text;
}

std::string secondsAndSamples(uint64_t samples) {
    return seconds(samples) + " (" + std::to_string(samples) + " samples)";
}

bool sizeSupported(const wavfile::WaveFormat& format) {
    if (format.encoding == wavfile::kEncodingFloat)
        return format.sampleBits == 32 || format.sampleBits == 64;
    return format.encoding == wavfile::kEncodingPcm &&
           (format.sampleBits == 8 || format.sampleBits == 16 || format.sampleBits == 24 ||
            format.sampleBits == 32);
}

// Empty when the format is one the converter takes, else why not.
std::string refusal(const wavfile::WaveFormat& format) {
    if (!sizeSupported(format) || format.channels < 1 || format.sampleRate < kLowestRate ||
        format.sampleRate > kHighestRate) {
        return "is " + wavfile::describeFormat(format) + "; " + kTaken;
    }
    const uint32_t frameBytes = static_cast<uint32_t>(format.sampleBits / 8) * format.channels;
    if (format.blockAlign != frameBytes) {
        return "is " + wavfile::describeFormat(format) + " but states frames of " +
               std::to_string(format.blockAlign) + " bytes, not " + std::to_string(frameBytes) +
               "; the file is damaged";
    }
    return "";
}

audio::PcmLayout layoutOf(const wavfile::WaveFormat& format) {
    audio::PcmLayout layout;
    layout.kind = format.encoding == wavfile::kEncodingFloat ? audio::SampleKind::Float
                  : format.sampleBits == 8                   ? audio::SampleKind::UnsignedInteger
                                                             : audio::SampleKind::SignedInteger;
    layout.containerBits = format.sampleBits;
    layout.channels = format.channels;
    layout.sampleRate = format.sampleRate;
    return layout;
}

ConvertOutcome failed(const std::string& message) { return {false, message, {}, {}}; }

bool rateTaken(uint32_t rate) { return rate >= kLowestRate && rate <= kHighestRate; }

std::string tooLong(uint64_t length) {
    return "makes a prompt of " + secondsAndSamples(length) + ", longer than the " +
           secondsAndSamples(audio::kPromptMaxSamples) +
           " a prompt holds; shorten the recording or add --fit";
}

// A data chunk cut short by a lost end is converted as far as it goes.
uint64_t recordedFrames(const wavfile::WaveLayout& wave, uint64_t fileSize) {
    const uint64_t available = fileSize > wave.dataOffset ? fileSize - wave.dataOffset : 0;
    const uint16_t frameBytes = wave.format.blockAlign;
    return frameBytes == 0 ? 0 : std::min<uint64_t>(wave.dataSize, available) / frameBytes;
}

// What a file is by its first bytes.
FileKind kindOf(std::istream& file) {
    uint8_t start[kSignatureBytes];
    file.clear();
    file.seekg(0);
    file.read(reinterpret_cast<char*>(start), sizeof start);
    return fileKindOf(start, static_cast<size_t>(file.gcount()));
}

// Why a file without a whole WAV format is not converted.
std::string notConverted(std::istream& file) {
    const FileKind kind = kindOf(file);
    const std::string what = kind.name == nullptr || isWaveFile(kind)
                                 ? "is not a RIFF/WAVE file with a whole \"fmt \" chunk"
                                 : notAWaveFile(kind);
    return what + "; " + kTaken;
}

// Why a recording the decoder did not take is not converted: in the words of
// the file's own header where it has one, in the decoder's where it knew the
// format, by the file's first bytes where they show a kind.
std::string notDecoded(std::istream& file, const wavfile::WaveFormat& wave,
                       const decode::OpenedRecording& opened) {
    const std::string taken = std::string("; tavctl converts ") + decode::formatsDecoded();
    if (wave.stated) return "is " + wavfile::describeFormat(wave) + taken;
    if (opened.known) return opened.why + taken;
    const FileKind kind = kindOf(file);
    if (isWaveFile(kind)) return notConverted(file);
    if (kind.name == nullptr) return opened.why + taken;
    return std::string("looks like ") + kind.article + " " + kind.name +
           " file but does not decode as one" + taken;
}

// The next block of frames into `bytes`; zero at the end.
using NextFrames = std::function<size_t(std::vector<uint8_t>& bytes)>;

// The recording's frames as far as the prompt needs them: all of them, or
// with --fit up to where the converter is full. Ctrl-C stops the reading
// between two blocks; false then.
bool readFrames(audio::PromptConverter& converter, const NextFrames& next) {
    std::vector<uint8_t> block;
    for (size_t frames; !converter.full() && (frames = next(block)) > 0;) {
        if (InterruptGuard::interrupted()) return false;
        converter.push(block.data(), frames);
    }
    return !InterruptGuard::interrupted();
}

ConvertOutcome interrupted() {
    ConvertOutcome outcome = failed("interrupted (Ctrl-C)");
    outcome.interrupted = true;
    return outcome;
}

// "; cut from 10.00 s (80000 samples) with a 50 ms fade-out", and what was
// left unread.
std::string cutNote(const audio::ConvertedPrompt& prompt) {
    if (prompt.cut && prompt.fullLength == 0) {
        return "; cut with a 50 ms fade-out; the rest of the recording, whose length it does "
               "not state, was not read";
    }
    if (prompt.cut) {
        return "; cut from " + secondsAndSamples(prompt.fullLength) + " with a 50 ms fade-out";
    }
    // The words ended within what the prompt holds; what follows them, past
    // that, was not looked at.
    if (prompt.restUnread) {
        return "; the recording was read no further than " + seconds(audio::kPromptMaxSamples) +
               " from the prompt's start";
    }
    return "";
}

// The prompt as an 8000 Hz, 8-bit, mono WAV file.
std::vector<uint8_t> promptFile(const std::vector<uint8_t>& samples) {
    return wavfile::makeWav(samples.data(), samples.size(), wavfile::WavFormat{});
}

// Streams the frames `next` gives through the conversion core and writes the
// prompt; `source` names the recording's format in the report line, and
// `statedFrames` is the length it states (0 for none). `readToEnd` says
// whether every frame was read.
ConvertOutcome convertFrames(const ConvertRequest& request, const audio::PcmLayout& layout,
                             const std::string& source, const NextFrames& next,
                             uint64_t statedFrames, bool& readToEnd) {
    try {
        audio::PromptConverter converter(layout, {request.normalize, request.trim, request.fit});
        if (!readFrames(converter, next)) return interrupted();
        readToEnd = !converter.full();
        const audio::ConvertedPrompt prompt = converter.finish(statedFrames);
        if (prompt.cut && !request.fit) return failed(tooLong(prompt.fullLength));
        std::vector<uint8_t> file = promptFile(prompt.samples);
        std::string error;
        // The last moment to stop: the write itself is short and whole.
        if (InterruptGuard::interrupted()) return interrupted();
        if (!request.hold && !writeWholeFile(request.output, file, error)) return failed(error);
        const std::string report = request.input + " -> " + request.output + ": " +
                                   secondsAndSamples(prompt.samples.size()) + " from " + source +
                                   levelNote(prompt, request.normalize, request.trim) +
                                   cutNote(prompt);
        return {true, report, levelWarnings(prompt, request.normalize),
                request.hold ? file : std::vector<uint8_t>()};
    } catch (const std::exception& failure) {
        return failed(failure.what());
    }
}

// Less than this share of what a recording states decoding means its end is
// missing; encoders' padding and delay cost far less.
constexpr double kWholeShare = 0.95;

// The warning for a recording that decodes to less than it states, "" for
// one that decodes whole (or states nothing).
std::string cutShort(uint64_t stated, uint64_t decoded, uint32_t rate) {
    if (stated == 0 || rate == 0 || static_cast<double>(decoded) >= kWholeShare * stated) return "";
    char text[160];
    std::snprintf(text, sizeof text,
                  "the recording states %.2f s but only %.2f s of it decode: it is cut short; "
                  "convert a whole copy",
                  static_cast<double>(stated) / rate, static_cast<double>(decoded) / rate);
    return text;
}

// A recording in any other format, decoded by the build's decoder.
ConvertOutcome convertDecoded(const ConvertRequest& request, std::istream& file,
                              const wavfile::WaveFormat& wave) {
    decode::OpenedRecording opened = decode::openRecording(request.input);
    if (opened.reader == nullptr) return failed(notDecoded(file, wave, opened));
    decode::RecordingReader& reader = *opened.reader;
    if (!rateTaken(reader.layout().sampleRate)) {
        return failed("is " + reader.description() + "; tavctl converts 8000 to 192000 Hz");
    }
    uint64_t decoded = 0;
    bool readToEnd = false;
    ConvertOutcome outcome = convertFrames(
        request, reader.layout(), reader.description(),
        [&reader, &decoded](std::vector<uint8_t>& bytes) {
            const size_t frames = reader.next(bytes);
            if (frames == 0 && decoded == 0) {
                throw decode::DecodeError("holds no sound: not one frame decodes");
            }
            decoded += frames;
            return frames;
        },
        reader.statedFrames(), readToEnd);
    // Only a recording read to its end shows how much of it decodes.
    const std::string cut = cutShort(reader.statedFrames(), decoded, reader.layout().sampleRate);
    if (outcome.ok && readToEnd && !cut.empty()) outcome.warnings.push_back(cut);
    return outcome;
}

// PCM and float WAV files, read by tavctl itself.
bool ownFormat(const wavfile::WaveFormat& format) {
    return format.stated &&
           (format.encoding == wavfile::kEncodingPcm || format.encoding == wavfile::kEncodingFloat);
}

}  // namespace

uint64_t promptLengthOf(const wavfile::WaveLayout& wave, uint64_t fileSize) {
    const uint64_t frames = recordedFrames(wave, fileSize);
    return frames == 0 || wave.format.sampleRate == 0
               ? 0
               : audio::promptLength(frames, wave.format.sampleRate);
}

ConvertOutcome convertPrompt(const ConvertRequest& request) {
    const std::string notFile = notAFile(request.input);
    if (!notFile.empty()) return failed("is " + notFile);
    std::error_code failure;
    if (std::filesystem::is_directory(files::utf8Path(request.output), failure)) {
        return failed(request.output + " is a folder; name the prompt file to make in it (" +
                      request.output + (request.output.back() == '/' ? "" : "/") + "NAME.wav)");
    }
    errno = 0;
    std::ifstream file(files::utf8Path(request.input), std::ios::binary);
    if (!file) {
        return failed(std::string("cannot be read (") +
                      (errno != 0 ? std::strerror(errno) : "it does not open") + ")");
    }
    if (file.peek() == std::char_traits<char>::eof())
        return failed("is empty: it holds no recording");
    file.clear();
    const wavfile::WaveLayout wave = wavfile::readWaveLayout(wavfile::readerOf(file));
    if (!ownFormat(wave.format)) return convertDecoded(request, file, wave.format);
    const std::string refused = refusal(wave.format);
    if (!refused.empty()) return failed(refused);
    if (!wave.dataFound) return failed("has no \"data\" chunk: it holds no samples");

    file.clear();
    file.seekg(0, std::ios::end);
    const uint64_t fileSize = static_cast<uint64_t>(file.tellg());
    const audio::PcmLayout layout = layoutOf(wave.format);
    const uint64_t length = promptLengthOf(wave, fileSize);
    // With --trim the length is known only once the silence is off.
    if (length > audio::kPromptMaxSamples && !request.fit && !request.trim) {
        return failed(tooLong(length));
    }

    const uint64_t frames = recordedFrames(wave, fileSize);
    uint64_t left = frames;
    bool readToEnd = false;
    file.clear();
    file.seekg(static_cast<std::streamoff>(wave.dataOffset));
    return convertFrames(
        request, layout, wavfile::describeFormat(wave.format),
        [&file, &left, &layout](std::vector<uint8_t>& block) {
            const size_t count = static_cast<size_t>(std::min<uint64_t>(left, kBlockFrames));
            block.resize(count * layout.frameBytes());
            file.read(reinterpret_cast<char*>(block.data()),
                      static_cast<std::streamsize>(block.size()));
            if (static_cast<size_t>(file.gcount()) != block.size()) {
                throw std::runtime_error("could not be read to the end of its samples");
            }
            left -= count;
            return count;
        },
        frames, readToEnd);
}

}  // namespace tavctl
