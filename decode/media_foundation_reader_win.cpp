/*
 * Decodes a file's first audio stream through a Media Foundation source reader and hands it on as
 * blocks of interleaved 32-bit float frames. Opening notes the stream's native codec for the
 * description, has the source reader convert to float, and takes the layout from the type it
 * settles on. That layout then holds for the whole recording: next() relies on it to cut buffers
 * into frames and throws if the type changes. A reader is used only after open() has returned an
 * empty string.
 */
#include "media_foundation_reader_win.h"

#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstring>

#include "recording_description.h"
#include "utf8_path.h"

namespace decode {
namespace {

using Microsoft::WRL::ComPtr;

constexpr DWORD kAudio = static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM);

// A Media Foundation audio subtype is a format tag in a common GUID.
struct CodecName {
    DWORD tag;
    const char* name;
};

const CodecName kCodecNames[] = {
    {0x0055, "MP3"}, {0x1610, "AAC"}, {0x1602, "AAC"}, {0xF1AC, "FLAC"}, {0x6C61, "ALAC"},
};

// The codec of `subtype`; the container's name where the source hands out
// samples already decoded (PCM or float), as Wine's does.
std::string codecName(const GUID& subtype, const char* container) {
    if (subtype.Data1 == 0x0001 || subtype.Data1 == 0x0003) return container;
    for (const CodecName& codec : kCodecNames) {
        if (codec.tag == subtype.Data1) return codec.name;
    }
    // Nine characters of text, at most eight hex digits and the terminator make 18, which fits;
    // tag 0x0161 gives "format 0x0161".
    char text[24];
    std::snprintf(text, sizeof text, "format 0x%04lX", static_cast<unsigned long>(subtype.Data1));
    return text;
}

// Media Foundation and COM for as long as one reader lives.
class MediaFoundation {
public:
    // The two results are kept apart so that the destructor undoes just what succeeded.
    // CoInitializeEx fails on a thread already set up for another apartment model, and a
    // CoUninitialize then would upset the balance of whoever did that.
    MediaFoundation()
        : com_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))),
          started_(SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_NOSOCKET))) {}
    // Runs in the reverse order of the start. COM is counted per thread, so the reader must be
    // destroyed on the thread that created it.
    ~MediaFoundation() {
        if (started_) MFShutdown();
        if (com_) CoUninitialize();
    }
    bool started() const { return started_; }

private:
    bool com_;
    bool started_;
};

class MediaFoundationReader : public RecordingReader {
public:
    std::string open(const std::string& path, const char* container);

    const audio::PcmLayout& layout() const override { return layout_; }
    const std::string& description() const override { return description_; }
    uint64_t statedFrames() const override { return stated_; }
    size_t next(std::vector<uint8_t>& bytes) override;

private:
    std::string askForFloat();
    void readStatedDuration();

    // Must stay declared above reader_: members are destroyed in reverse order.
    MediaFoundation platform_;
    ComPtr<IMFSourceReader> reader_;  // released before the platform shuts down
    audio::PcmLayout layout_;
    std::string description_;
    uint64_t stated_ = 0;
};

// The duration the media source states, in 100 ns units, as frames.
void MediaFoundationReader::readStatedDuration() {
    constexpr uint64_t kUnitsPerSecond = 10000000;
    PROPVARIANT duration;
    PropVariantInit(&duration);
    if (SUCCEEDED(reader_->GetPresentationAttribute(
            static_cast<DWORD>(MF_SOURCE_READER_MEDIASOURCE), MF_PD_DURATION, &duration)) &&
        duration.vt == VT_UI8) {
        // Multiplying first keeps the part seconds: 25,000,000 units at 8000 Hz give 20,000
        // frames, where dividing first would give 16,000.
        stated_ = duration.uhVal.QuadPart * layout_.sampleRate / kUnitsPerSecond;
    }
    PropVariantClear(&duration);
}

std::string MediaFoundationReader::askForFloat() {
    ComPtr<IMFMediaType> wanted;
    ComPtr<IMFMediaType> given;
    UINT32 channels = 0;
    UINT32 rate = 0;
    // The wanted type names just audio and float, leaving rate and channels to the source reader;
    // the complete type is then read back to learn them. The channel bound is what the layout's
    // 16-bit field can hold.
    if (FAILED(MFCreateMediaType(&wanted)) ||
        FAILED(wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio)) ||
        FAILED(wanted->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_Float)) ||
        FAILED(reader_->SetCurrentMediaType(kAudio, nullptr, wanted.Get())) ||
        FAILED(reader_->GetCurrentMediaType(kAudio, &given)) ||
        FAILED(given->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &channels)) ||
        FAILED(given->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate)) || channels == 0 ||
        channels > UINT16_MAX) {
        return "Windows cannot decode its audio";
    }
    layout_.kind = audio::SampleKind::Float;
    layout_.containerBits = 32;
    layout_.channels = static_cast<uint16_t>(channels);
    layout_.sampleRate = rate;
    readStatedDuration();
    return "";
}

std::string MediaFoundationReader::open(const std::string& path, const char* container) {
    const std::string refused = std::string("is ") + container + " but ";
    if (!platform_.started()) return refused + "Windows' Media Foundation is not there";
    const std::wstring wide = files::utf8Path(path).wstring();
    // All streams are switched off before the audio one is switched on, so that others in the
    // file, such as video, are not read along with it.
    if (FAILED(MFCreateSourceReaderFromURL(wide.c_str(), nullptr, &reader_)) ||
        FAILED(
            reader_->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE)) ||
        FAILED(reader_->SetStreamSelection(kAudio, TRUE))) {
        return refused + "Windows cannot read it";
    }
    ComPtr<IMFMediaType> native;
    GUID subtype{};
    // This is the type as the file stores it, which names the codec; the current type will say
    // float once askForFloat() has run.
    if (FAILED(reader_->GetNativeMediaType(kAudio, 0, &native)) ||
        FAILED(native->GetGUID(MF_MT_SUBTYPE, &subtype))) {
        return refused + "holds no audio Windows reads";
    }
    const std::string why = askForFloat();
    const std::string codec = codecName(subtype, container);
    if (!why.empty()) return refused + codec + " that " + why;
    description_ = describeRecording(container, codec, layout_.sampleRate, layout_.channels);
    return "";
}

size_t MediaFoundationReader::next(std::vector<uint8_t>& bytes) {
    for (;;) {
        DWORD flags = 0;
        ComPtr<IMFSample> sample;
        if (FAILED(reader_->ReadSample(kAudio, 0, nullptr, &flags, nullptr, &sample))) {
            throw DecodeError("is damaged: Windows could not decode it to the end");
        }
        // The caller has already been given layout(), so blocks of another shape cannot follow
        // under it.
        if (flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) {
            throw DecodeError("changes its rate or channels part way through");
        }
        if (flags & MF_SOURCE_READERF_ENDOFSTREAM) return 0;
        ComPtr<IMFMediaBuffer> buffer;
        // ReadSample can succeed without a sample, at a gap in the stream for instance; the loop
        // just asks for the next one.
        if (!sample || FAILED(sample->ConvertToContiguousBuffer(&buffer))) continue;
        BYTE* data = nullptr;
        DWORD length = 0;
        if (FAILED(buffer->Lock(&data, nullptr, &length))) continue;
        // Rounds down to whole frames: with 8-byte frames, a buffer of 4100 bytes gives 512 frames
        // and its last 4 bytes are dropped.
        const size_t frames = length / layout_.frameBytes();
        // The copy comes before Unlock, after which the pointer may no longer be used.
        bytes.assign(data, data + frames * layout_.frameBytes());
        buffer->Unlock();
        // An empty block is passed over, since returning zero would tell the caller the recording
        // had ended.
        if (frames > 0) return frames;
    }
}

}  // namespace

OpenedRecording openWithMediaFoundation(const std::string& path, const char* container) {
    auto reader = std::make_unique<MediaFoundationReader>();
    const std::string why = reader->open(path, container);
    // A failed reader is destroyed on return, which also shuts its platform down. The format
    // counts as known even so, because the caller named the container.
    if (!why.empty()) return {nullptr, why, true};
    return {std::move(reader), "", true};
}

}  // namespace decode
