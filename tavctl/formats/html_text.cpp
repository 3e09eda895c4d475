#include "html_text.h"

#include <cstdio>

namespace tavctl {
namespace {

struct Reference {
    char character;
    const char* written;
};
const Reference kReferences[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"},
};

bool isControl(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f;
}

}  // namespace

std::string htmlText(const std::string& text) {
    std::string written;
    written.reserve(text.size());
    for (char c : text) {
        const Reference* reference = nullptr;
        for (const Reference& candidate : kReferences) {
            if (candidate.character == c) reference = &candidate;
        }
        if (reference) {
            written += reference->written;
        } else if (isControl(static_cast<unsigned char>(c))) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            written += escaped;
        } else {
            written += c;
        }
    }
    return written;
}

}  // namespace tavctl
