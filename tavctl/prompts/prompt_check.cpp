/*
 * Sets what the dialog's package build sends of a prompt file against what the file's own header
 * says of the recording, and turns each difference into a flag with a code and a text. checkPrompt
 * fills one PromptCheck step by step and returns early for a path that is no file, a size no slot
 * takes or a file not read whole. The message builders only read the fields set before them, so
 * readRecording has to run ahead of refusal and flagContent. stopsWrite then sorts flags by their
 * code alone.
 */
#include "prompt_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "pcm_layout.h"
#include "input_file.h"
#include "prompt_advice.h"
#include "path_package.h"
#include "prompt_convert.h"
#include "wave_extract.h"
#include "utf8_path.h"
#include "wave_path_size.h"
#include "wave_size.h"

namespace tavctl {
namespace {

// As long as the terminal plays `bytes`.
std::string seconds(uint64_t bytes) {
    return secondsText(static_cast<double>(bytes) / kTerminalBytesPerSecond);
}

std::string shorten() {
    return "Shorten it to at most " + seconds(proto::wavepkg::kMaxBlock) + ".";
}

// What the file is and what its own header says of the recording, whether
// or not the dialog takes it.
void readRecording(PromptCheck& check) {
    std::ifstream file(files::utf8Path(check.path), std::ios::binary);
    if (!file) return;
    const wavfile::ReadAt read = wavfile::readerOf(file);
    uint8_t start[kSignatureBytes];
    check.kind = fileKindOf(start, read(0, start, sizeof start));
    const wavfile::WaveLayout wave = wavfile::readWaveLayout(read);
    check.format = wave.format;
    // A header with a byte rate of 0 still gets one: blockAlign 2 at 8000 Hz makes 16000 bytes per
    // second.
    const uint32_t byteRate = wave.format.byteRate != 0
                                  ? wave.format.byteRate
                                  : wave.format.blockAlign * wave.format.sampleRate;
    // recordedSeconds stays at -1 here, which cutText takes as a length not known.
    if (!wave.dataFound || byteRate == 0) return;
    check.recordedSeconds = static_cast<double>(wave.dataSize) / byteRate;
    // Reading the header may have run into the end of the file; with the fail bit still set, seekg
    // would not move.
    file.clear();
    file.seekg(0, std::ios::end);
    const uint64_t fileSize = static_cast<uint64_t>(file.tellg());
    // Counts the frames the file really holds, while recordedSeconds goes by the data size its
    // header states.
    check.longerThanAPrompt = promptLengthOf(wave, fileSize) > audio::kPromptMaxSamples;
}

// Why a file the dialog refuses is refused.
PromptFlag refusal(const PromptCheck& check) {
    const std::string& path = check.path;
    std::error_code failure;
    // The error_code form does not throw when the lookup fails; the open below then reports the
    // trouble.
    if (std::filesystem::is_directory(files::utf8Path(path), failure)) {
        return {"unreadable", "is a folder; the dialog refuses it. Give a WAV file."};
    }
    std::ifstream file(files::utf8Path(path), std::ios::binary);
    if (!file) {
        return {"unreadable", std::string("cannot be read (") + std::strerror(errno) +
                                  "); the dialog refuses it. Check the path."};
    }
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    if (length == 0) {
        return {"refused", "is empty; the dialog refuses it. Choose a recorded prompt."};
    }
    if (length < 0) {
        return {"unreadable", "its length cannot be read; the dialog refuses it. Check the path."};
    }
    // Folders, files that do not open, empty ones and those without a readable length have
    // returned by now, which leaves the size as the reason.
    return {"refused", "is " + std::to_string(length) + " bytes, more than the " +
                           std::to_string(kLargestWaveFile) +
                           " a slot takes; the dialog refuses it. " + adviceFor(check, shorten())};
}

std::vector<uint8_t> readStart(const std::string& path, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    std::ifstream file(files::utf8Path(path), std::ios::binary);
    file.read(reinterpret_cast<char*>(bytes.data()), count);
    // A short read sets the fail bit, and gcount tells how much came; a file that did not open
    // gives an empty vector.
    bytes.resize(file ? count : static_cast<size_t>(file.gcount()));
    return bytes;
}

// "states 544408 data bytes (3.09 s as recorded); only the first 65535 are
// sent." for a recording in another format: its bytes at 8000 Hz would say
// nothing of how long it is.
std::string cutText(const PromptCheck& check) {
    std::string text = "states " + std::to_string(check.stated) + " data bytes";
    // At the terminal's own format bytes are playing time, 80000 of them 10.00 s, so both counts
    // are also given in seconds.
    if (wavfile::isTerminalFormat(check.format)) {
        return text + " (" + seconds(check.stated) + "); only the first " +
               std::to_string(check.sent) + " (" + seconds(check.sent) + ") are sent. " + shorten();
    }
    if (check.recordedSeconds >= 0) {
        text += " (" + secondsText(check.recordedSeconds) + " as recorded)";
    }
    return text + "; only the first " + std::to_string(check.sent) + " are sent. " +
           adviceFor(check, shorten());
}

std::string formatText(const PromptCheck& check) {
    if (!isWaveFile(check.kind)) {
        // The empty remedy never shows: flagContent calls this only for a file not at the
        // terminal's format, and adviceFor then answers with the conversion.
        return notAWaveFile(check.kind) + ": the terminal cannot play it. " + adviceFor(check, "");
    }
    const std::string stated = check.format.stated ? "is " + wavfile::describeFormat(check.format)
                                                   : "states no format (no RIFF \"fmt \" chunk)";
    return stated + ", not 8000 Hz 8-bit unsigned mono PCM: the terminal plays it as noise. " +
           adviceFor(check, "");
}

void flagContent(PromptCheck& check) {
    if (!check.tagFound) {
        check.flags.push_back({"no-tag",
                               "has no \"data\" tag: the slot is sent empty and the terminal "
                               "stays silent. " +
                                   adviceFor(check, "Save it as a WAV file.")});
    }
    // Without a tag stated, sent and zeroFilled are still 0, so neither this flag nor "short"
    // joins "no-tag". With one, a file can get both, when it states more than is sent and also
    // ends too early.
    if (check.stated > check.sent) check.flags.push_back({"cut", cutText(check)});
    if (check.zeroFilled > 0) {
        check.flags.push_back({"short", "ends " + std::to_string(check.zeroFilled) +
                                            " bytes before the data it states; they are sent "
                                            "as zeros. " +
                                            adviceFor(check, "Save the file again.")});
    }
    if (!wavfile::isTerminalFormat(check.format))
        check.flags.push_back({"format", formatText(check)});
}

}  // namespace

// Compares the codes as text, not as pointers. "refused" is not listed, so an empty or too large
// file gives false here.
bool stopsWrite(const PromptFlag& flag) {
    static constexpr const char* kStopping[] = {"format", "no-tag", "cut", "short", "unreadable"};
    for (const char* code : kStopping) {
        if (std::strcmp(flag.code, code) == 0) return true;
    }
    return false;
}

PromptCheck checkPrompt(const std::string& path) {
    PromptCheck check;
    check.path = path;
    const std::string notFile = notAFile(path);
    if (!notFile.empty()) {
        check.flags.push_back(
            {"unreadable", "is " + notFile + "; the dialog refuses it. Give a WAV file."});
        return check;
    }
    check.size = WaveSizeOfPath(path);
    check.accepted = IsAcceptedWaveSize(check.size);
    // Comes before the size test because the advice in refusal needs the format, the kind and the
    // recorded length.
    readRecording(check);
    if (!check.accepted) {
        check.flags.push_back(refusal(check));
        return check;
    }
    // The one path takes slot 0, hence the index 0 into the header's arrays below.
    const wavebuild::BuiltPackage built = wavebuild::buildPackageFromPaths({path});
    const uint32_t count = wavebuild::fileReadCount(static_cast<uint32_t>(check.size));
    const std::vector<uint8_t> bytes = readStart(path, count);
    if (bytes.size() != count) {
        // Returns before flagContent, which would add "no-tag" as well, since tagFound is still
        // false.
        check.flags.push_back({"unreadable",
                               "could not be read whole; the slot is sent empty. "
                               "Check the file."});
        return check;
    }
    const int tagEnd = wavebuild::findDataTag(bytes.data(), static_cast<int>(bytes.size()));
    check.tagFound = built.header.present[0] != 0 && tagEnd > 0;
    if (check.tagFound) {
        // The tag's end is where its four length bytes start: for a tag at 36, lengthAt is 40 and
        // the samples begin at 44.
        const uint32_t lengthAt = static_cast<uint32_t>(tagEnd);
        check.tagOffset = lengthAt - 4;
        check.stated = wavebuild::readLengthField(bytes.data(), count, lengthAt);
        check.sent = built.header.length[0];
        // With count 1044 and lengthAt 40, 1000 sample bytes are there; if 1200 are sent, 200 of
        // them are zeros. Both comparisons keep the unsigned subtractions from wrapping, as when
        // the file ends inside the length field.
        const uint32_t available = count > lengthAt + 4 ? count - (lengthAt + 4) : 0;
        check.zeroFilled = check.sent > available ? check.sent - available : 0;
    }
    flagContent(check);
    return check;
}

}  // namespace tavctl
