// One recording into one prompt file the terminal plays: the header read
// with tavctl's WAV reader, the samples streamed through the conversion
// core, the result written whole or not at all.
#pragma once

#include <cstdint>
#include <string>

namespace tavctl {

struct ConvertRequest {
    std::string input;
    std::string output;
    bool fit = false;        // cut a longer result instead of refusing it
    bool normalize = false;  // bring the peak to the common level
};

struct ConvertOutcome {
    bool ok = false;
    std::string message;  // the report line when ok, else why it failed
};

ConvertOutcome convertPrompt(const ConvertRequest& request);

}  // namespace tavctl
