/*
 * Turns the measurements a conversion leaves in a ConvertedPrompt into words. The two public
 * functions read the same result separately: one builds a single suffix for the report line, where
 * an empty string means nothing to add, the other a list of whole sentences. Both only read the
 * prompt and share the small formatting helpers, so neither depends on the other having run.
 */
#include "prompt_level_report.h"

#include <cmath>
#include <cstdio>

#include "loudness_level.h"
#include "pcm_layout.h"

namespace tavctl {
namespace {

// 8-bit samples with dither hiss at about -47 LUFS; a prompt within 11 LU of
// that is heard through the hiss, if at all, on a terminal's loudspeaker.
constexpr double kQuietLoudness = -36.0;

// The result is cut at 95 characters, so a longer format needs a larger buffer. The format must
// take exactly one double.
std::string formatted(const char* format, double value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string loudnessText(double loudness) {
    return std::isfinite(loudness) ? formatted("%.1f LUFS", loudness) : "silent";
}

}  // namespace

std::string levelNote(const audio::ConvertedPrompt& prompt, bool normalize, bool trim) {
    std::string note;
    // A prompt that is all noise is left untrimmed, which levelWarnings reports, so no trimmed
    // lengths are given for it.
    if (trim && !prompt.allNoise) {
        note += formatted(", %.2f s of silence trimmed in front",
                          static_cast<double>(prompt.trimmedLead) / audio::kPromptRate);
        note += formatted(" and %.2f s at the end",
                          static_cast<double>(prompt.trimmedTail) / audio::kPromptRate);
    }
    if (normalize) note += ", loudness " + loudnessText(prompt.loudness);
    if (prompt.heldByPeaks) {
        note +=
            formatted(", short of %g LUFS: its peaks stop at the ceiling", audio::kTargetLoudness);
    }
    return note;
}

std::vector<std::string> levelWarnings(const audio::ConvertedPrompt& prompt, bool normalized) {
    std::vector<std::string> warnings;
    if (prompt.clippedRuns > 0) {
        warnings.push_back("the recording is clipped (" + std::to_string(prompt.clippedRuns) +
                           " runs of samples at full scale); record it again at a lower level");
    }
    if (prompt.bandLossDb >= audio::kMostlyAboveBandDb) {
        // Quiet or not, its trouble is what the terminal cannot play.
        warnings.push_back(
            "most of the recording's sound lies above 4000 Hz, which the "
            "terminal cannot play: the prompt keeps what lies below, " +
            formatted("%.0f dB weaker", prompt.bandLossDb) + "; record the words themselves");
    } else if (!(prompt.loudness >= kQuietLoudness)) {
        // The negated comparison above also lets a NaN loudness in here, which a plain "less than"
        // would miss; like minus infinity it is worded as "silent".
        std::string warning = "the prompt is quiet (" + loudnessText(prompt.loudness) +
                              "), near the 8-bit noise floor";
        // Only a finite loudness gets the hint, since silence has no level to raise.
        if (!normalized && std::isfinite(prompt.loudness)) {
            warning += formatted("; --normalize brings it to %g LUFS", audio::kTargetLoudness);
        }
        warnings.push_back(warning);
    }
    if (prompt.allNoise) {
        warnings.push_back(
            formatted("nothing rises above the noise floor (%.0f dBFS); "
                      "left as it is, untrimmed",
                      prompt.noiseFloorDb));
    }
    return warnings;
}

}  // namespace tavctl
