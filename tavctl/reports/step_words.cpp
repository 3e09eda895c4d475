/*
 * Maps each write step to a fixed word; a value outside the four named steps gives an empty
 * string, never null.
 */
#include "step_words.h"

namespace tavctl {

const char* stepWords(transfer::WriteStep step) {
    switch (step) {
        case transfer::WriteStep::Opening:
            return "opening";
        case transfer::WriteStep::Writing:
            return "writing";
        case transfer::WriteStep::Written:
            return "written";
        case transfer::WriteStep::Playing:
            return "playing";
    }
    return "";
}

}  // namespace tavctl
