/*
 * Copies bytes 0x20 to 0x7e and spells every other byte as four characters, so a newline is shown
 * as \x0A.
 */
#include "printable_text.h"

#include <cstdio>

namespace tavctl {

std::string printable(const std::string& text) {
    std::string shown;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

}  // namespace tavctl
