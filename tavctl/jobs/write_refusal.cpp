#include "write_refusal.h"

#include "prompt_check.h"
#include "slot_names.h"

namespace tavctl {
namespace {

// "Pass Error: pass.wav: format: is 44100 Hz, ... Convert it (...).", or ""
// when the terminal plays the prompt as it is.
std::string unplayable(const PromptCheck& check, const char* label) {
    std::string line;
    for (const PromptFlag& flag : check.flags) {
        if (!stopsWrite(flag)) continue;
        line += (line.empty() ? "" : " ") + std::string(flag.code) + ": " + flag.message;
    }
    return line.empty() ? "" : std::string(label) + ": " + check.path + ": " + line;
}

}  // namespace

std::vector<std::string> refusePrompts(const std::vector<std::string>& paths, bool force) {
    std::vector<std::string> lines;
    for (size_t slot = 0; slot < paths.size(); ++slot) {
        const PromptCheck check = checkPrompt(paths[slot]);
        if (!check.accepted) {
            const std::string why = check.flags.empty() ? "is refused" : check.flags[0].message;
            return {paths[slot] + " " + why + " Nothing was written; see tavctl check"};
        }
        const std::string line = unplayable(check, kSlotNames[slot].label);
        if (!line.empty()) lines.push_back(line);
    }
    if (force || lines.empty()) return {};
    lines.push_back(
        "nothing was written; the terminal would not play these prompts as chosen. Convert them "
        "(tavctl convert), or give --force to write them as the dialog would");
    return lines;
}

}  // namespace tavctl
