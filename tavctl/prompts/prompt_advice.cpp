#include "prompt_advice.h"

#include <cstdio>

#include "pcm_layout.h"

namespace tavctl {

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::string adviceFor(const PromptCheck& check, const std::string& ownRemedy) {
    if (wavfile::isTerminalFormat(check.format)) return ownRemedy;
    // tavctl convert decodes the other recording formats it names; what is
    // no recording at all must be saved as one first.
    if (!check.format.stated && check.kind.name == nullptr)
        return "Save it as a WAV file, then convert it (tavctl convert IN OUT).";
    if (!check.format.stated) return "Convert it (tavctl convert IN OUT).";
    if (!check.longerThanAPrompt) return "Convert it (tavctl convert IN OUT).";
    return "Convert it (tavctl convert --fit IN OUT), or shorten it: at " +
           secondsText(check.recordedSeconds) + " it is longer than the " +
           secondsText(static_cast<double>(audio::kPromptMaxSamples) / audio::kPromptRate) +
           " a prompt holds.";
}

}  // namespace tavctl
