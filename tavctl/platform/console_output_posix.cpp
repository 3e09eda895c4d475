/*
 * Writes the bytes unchanged and flushes, so messages are not held back.
 */
#include "console_output.h"

namespace tavctl {

void writeOutput(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace tavctl
