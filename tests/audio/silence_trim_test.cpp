// --trim's judgement of silence over a table of recordings, each held
// against where its words lie: the words are kept whole, with no more than
// the lead and the tail beside them; what cannot be told from noise is kept
// whole and said so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "silence_trim.h"
#include "speech_like.h"

namespace {

using namespace speechlike;
constexpr uint32_t kRate = audio::kPromptRate;

size_t at(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

struct Recording {
    std::vector<float> signal;
    double wordsFrom = 0;  // seconds; the words' first sample
    double wordsTo = 0;    // and one past their last
};

// A speech synthesizer's words, their pause digitally silent, with 2 s of
// hiss in front of them.
Recording hissBeforeSynthesizedWords() {
    Recording r{hiss(2.0, -58, kRate), 2.0, 3.4};
    mix(r.signal, word(0.6, -12, kRate), at(2.0));
    mix(r.signal, silence(0.3, kRate), at(2.6));
    mix(r.signal, word(0.5, -15, kRate), at(2.9));
    mix(r.signal, silence(0.6, kRate), at(3.4));
    return r;
}

Recording roomNoiseThroughout() {
    Recording r{hiss(3.0, -50, kRate), 1.0, 1.8};
    mix(r.signal, word(0.8, -14, kRate), at(1.0));
    return r;
}

// A click far louder than the quiet word after it, in digital silence.
Recording clickBeforeTheWords() {
    Recording r{silence(2.7, kRate), 1.5, 2.2};
    click(r.signal, at(0.5));
    mix(r.signal, word(0.7, -40, kRate), at(1.5));
    return r;
}

Recording allSilence() { return {silence(2.0, kRate), 0, 0}; }

// Words no louder than the room's noise.
Recording tooQuietToTell() {
    Recording r{hiss(2.0, -40, kRate), 0, 0};
    mix(r.signal, word(1.0, -43, kRate), at(0.5));
    return r;
}

// Hardly any silence to judge the floor by.
Recording quietWordCutTight() {
    Recording r{silence(0.02, kRate), 0.02, 0.73};
    mix(r.signal, word(0.71, -45, kRate), at(0.02));
    mix(r.signal, silence(0.02, kRate), at(0.73));
    return r;
}

Recording quietWordInLowHiss() {
    Recording r{hiss(2.5, -85, kRate), 1.0, 1.71};
    mix(r.signal, word(0.71, -45, kRate), at(1.0));
    return r;
}

TEST(SilenceTrim, KeepsTheWordsWholeWithNoMoreThanTheMarginsBesideThem) {
    const struct {
        const char* name;
        Recording (*make)();
        bool allNoise;  // nothing told from noise: all of it kept
    } cases[] = {
        {"hiss at -58 dBFS before words whose pause is digital silence", hissBeforeSynthesizedWords,
         false},
        {"room noise all through", roomNoiseThroughout, false},
        {"a click before the words", clickBeforeTheWords, false},
        {"all digital silence", allSilence, true},
        {"words no louder than the noise: too quiet to tell", tooQuietToTell, true},
        {"a quiet word with hardly any silence around it", quietWordCutTight, false},
        {"a quiet word in a low hiss", quietWordInLowHiss, false},
    };
    const size_t block = audio::kTrimBlockSamples;
    const size_t lead = at(audio::kTrimLeadSeconds);
    const size_t tail = at(audio::kTrimTailSeconds);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Recording r = c.make();
        const audio::SpeechSpan span = audio::findSpeech(r.signal);
        EXPECT_EQ(span.allNoise, c.allNoise);
        if (c.allNoise) {
            EXPECT_EQ(span.begin, 0u);
            EXPECT_EQ(span.end, r.signal.size());
            continue;
        }
        const size_t from = at(r.wordsFrom);
        const size_t to = at(r.wordsTo);
        EXPECT_LE(span.begin, from);
        EXPECT_GE(span.begin + lead + block, from);
        EXPECT_GE(span.end, to);
        EXPECT_LE(span.end, std::min(r.signal.size(), to + tail + block));
    }
}

TEST(SilenceTrim, SaysTheFloorItJudgedBy) {
    EXPECT_EQ(audio::findSpeech(allSilence().signal).floorDb, audio::kDigitalSilenceDb);
    EXPECT_NEAR(audio::findSpeech(tooQuietToTell().signal).floorDb, -40, 1.5);
    EXPECT_NEAR(audio::findSpeech(roomNoiseThroughout().signal).floorDb, -50, 1.5);
}

// The converter feeds the finder block by block, in pieces of any size.
TEST(SilenceTrim, PiecesAreJudgedAsTheWhole) {
    const Recording r = hissBeforeSynthesizedWords();
    audio::SpeechFinder finder;
    for (size_t from = 0, piece = 1; from < r.signal.size(); from += piece, piece = piece * 3 + 1) {
        finder.add(r.signal.data() + from, std::min(piece, r.signal.size() - from));
    }
    const audio::SpeechSpan whole = audio::findSpeech(r.signal);
    const audio::SpeechSpan pieces = finder.span();
    EXPECT_EQ(finder.size(), r.signal.size());
    EXPECT_EQ(pieces.begin, whole.begin);
    EXPECT_EQ(pieces.end, whole.end);
    EXPECT_EQ(pieces.floorDb, whole.floorDb);
}

}  // namespace
