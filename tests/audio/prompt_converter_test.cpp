// The conversion core with --fit: it is full, and the reading may stop, as
// soon as the prompt is settled, whatever the size of the blocks, and the
// prompt is then the one reading every frame makes; with --trim it has read
// the words and what the prompt holds of them. And a quiet word, at a rate
// that needs resampling, levelled and trimmed, is kept whole.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "prompt_converter.h"
#include "speech_like.h"

namespace {

using namespace speechlike;

audio::PcmLayout floatLayout(uint32_t rate, uint16_t channels) {
    audio::PcmLayout layout;
    layout.kind = audio::SampleKind::Float;
    layout.containerBits = 32;
    layout.channels = channels;
    layout.sampleRate = rate;
    return layout;
}

struct Conversion {
    audio::ConvertedPrompt prompt;
    uint64_t framesPushed = 0;
    bool full = false;
};

// `interleaved` through a converter in blocks of `block` frames, stopping at
// full() when `stopWhenFull`.
Conversion convert(const std::vector<float>& interleaved, const audio::PcmLayout& layout,
                   const audio::ConvertOptions& options, size_t block, bool stopWhenFull) {
    audio::PromptConverter converter(layout, options);
    const size_t frames = interleaved.size() / layout.channels;
    Conversion run;
    for (size_t from = 0; from < frames && !(stopWhenFull && converter.full()); from += block) {
        const size_t count = std::min(block, frames - from);
        converter.push(
            reinterpret_cast<const uint8_t*>(interleaved.data() + from * layout.channels), count);
        run.framesPushed += count;
    }
    run.full = converter.full();
    run.prompt = converter.finish(frames);
    return run;
}

std::vector<float> stereo(const std::vector<float>& mono) {
    std::vector<float> both;
    for (float value : mono) both.insert(both.end(), {value, value});
    return both;
}

// The words of a long prompt: the same word and a digitally silent pause,
// over and over, after `lead` seconds of hiss. The prompt's end falls in a word.
std::vector<float> longWords(double seconds, double lead, uint32_t rate) {
    std::vector<float> signal = hiss(lead, -58, rate);
    const std::vector<float> spoken = word(0.8, -12, rate);
    while (signal.size() < seconds * rate) {
        mix(signal, spoken, signal.size());
        mix(signal, silence(0.2, rate), signal.size());
    }
    return signal;
}

// Three seconds of words, then a long silence.
std::vector<float> shortWords(double seconds, uint32_t rate) {
    std::vector<float> signal = hiss(0.5, -58, rate);
    mix(signal, word(1.4, -12, rate), signal.size());
    mix(signal, silence(0.2, rate), signal.size());
    mix(signal, word(1.4, -14, rate), signal.size());
    mix(signal, silence(seconds - 3.5, rate), signal.size());
    return signal;
}

double secondsOf(uint64_t frames, uint32_t rate) { return static_cast<double>(frames) / rate; }

// What reading stops at is the prompt's end, the block that reached it and
// what the resampler holds back for its filter.
constexpr double kResamplerDelaySeconds = 0.15;

TEST(PromptConverterFit, StopsAtThePromptsEndWithThePromptAllFramesMake) {
    const uint32_t rate = 48000;
    const std::vector<float> recording = stereo(hiss(30.0, -20, rate));
    const audio::PcmLayout layout = floatLayout(rate, 2);
    for (const bool normalize : {false, true}) {
        const audio::ConvertOptions fit{normalize, false, true};
        const Conversion whole =
            convert(recording, layout, {normalize, false, false}, 16384, false);
        for (const size_t block : {16384u, 1000u, 7u}) {
            SCOPED_TRACE(testing::Message() << "normalize " << normalize << ", block " << block);
            const Conversion stopped = convert(recording, layout, fit, block, true);
            EXPECT_TRUE(stopped.full);
            EXPECT_LT(secondsOf(stopped.framesPushed, rate),
                      8.19 + kResamplerDelaySeconds + secondsOf(block, rate));
            EXPECT_TRUE(stopped.prompt.cut);
            EXPECT_TRUE(stopped.prompt.restUnread);
            EXPECT_EQ(stopped.prompt.fullLength, 240000u);  // as the recording states
            EXPECT_EQ(stopped.prompt.samples, whole.prompt.samples);
        }
    }
}

TEST(PromptConverterFit, WithTrimReadsTheWordsAndWhatThePromptHoldsOfThem) {
    const uint32_t rate = 48000;
    const audio::PcmLayout layout = floatLayout(rate, 1);
    const struct {
        const char* name;
        std::vector<float> recording;
        // What the prompt should be: trimmed whole, without --fit.
        std::vector<float> reference;
        bool cut;
    } cases[] = {
        {"words that go on past the prompt's end", longWords(30, 1, rate), longWords(30, 1, rate),
         true},
        // Words are looked for in the first 32.8 s: those that begin late
        // and go on past them make a prompt cut short of its most.
        {"words that start late and go on past the window", longWords(40, 28, rate),
         longWords(40, 28, rate), true},
        // Reading stops 8.19 s after the prompt's start; a recording that
        // ends there makes the prompt these words make.
        {"words that end before it", shortWords(40, rate), shortWords(10, rate), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Conversion stopped = convert(c.recording, layout, {false, true, true}, 4096, true);
        const Conversion whole = convert(c.reference, layout, {false, true, false}, 4096, false);
        EXPECT_TRUE(stopped.full);
        EXPECT_TRUE(stopped.prompt.restUnread);
        // The lead trimmed and the prompt's most, to the next tenth of a second.
        EXPECT_LT(secondsOf(stopped.framesPushed, rate),
                  secondsOf(stopped.prompt.trimmedLead, audio::kPromptRate) + 8.19 + 0.1 +
                      kResamplerDelaySeconds + secondsOf(4096, rate));
        EXPECT_EQ(stopped.prompt.cut, c.cut);
        EXPECT_EQ(stopped.prompt.trimmedLead, whole.prompt.trimmedLead);
        EXPECT_EQ(stopped.prompt.samples, whole.prompt.samples);
    }
}

// A quiet word at 16 kHz, levelled, trimmed and fitted: every sample of it
// is in the prompt.
TEST(PromptConverterTrim, AQuietWordIsKeptWhole) {
    const uint32_t rate = 16000;
    const struct {
        const char* name;
        double silenceAround;
        double hissDb;  // below it, digital silence
    } cases[] = {{"cut tight", 0.02, -200}, {"in a low hiss", 1.0, -85}, {"in silence", 1.0, -200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double wordSeconds = 0.71;
        std::vector<float> recording = hiss(2 * c.silenceAround + wordSeconds, c.hissDb, rate);
        mix(recording, word(wordSeconds, -45, rate), static_cast<size_t>(c.silenceAround * rate));
        const Conversion run =
            convert(recording, floatLayout(rate, 1), {true, true, true}, 4096, true);
        const audio::ConvertedPrompt& prompt = run.prompt;
        ASSERT_FALSE(prompt.allNoise);
        EXPECT_FALSE(prompt.cut);
        const uint64_t from = static_cast<uint64_t>(c.silenceAround * audio::kPromptRate);
        const uint64_t to =
            static_cast<uint64_t>((c.silenceAround + wordSeconds) * audio::kPromptRate);
        EXPECT_LE(prompt.trimmedLead, from);
        EXPECT_GE(prompt.trimmedLead + prompt.samples.size(), to);
        // Brought up to the common loudness, not left near the floor.
        EXPECT_NEAR(prompt.loudness, -18, 1.5);
    }
}

}  // namespace
