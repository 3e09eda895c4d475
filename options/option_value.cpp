#include "option_value.h"

#include <cerrno>
#include <cstdlib>

namespace options {
namespace {

// As std::stol takes it, the whole text: decimal, after optional blanks and a sign.
bool readDecimal(const std::string& text, long long& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != text.c_str() && *end == '\0';
}

// Decimal, or hexadecimal with 0x; no sign; the whole text must be the number.
bool readDecimalOrHex(const std::string& text, long long& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    char* end = nullptr;
    const unsigned long long read = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || read > 0x7FFFFFFFFFFFFFFFull) {
        return false;
    }
    value = static_cast<long long>(read);
    return true;
}

}  // namespace

std::string rangeText(const Bound& bound) {
    const std::string unit = *bound.unit ? std::string(" ") + bound.unit : std::string();
    return std::to_string(bound.least) + " to " + std::to_string(bound.most) + unit;
}

bool readWholeNumber(const std::string& text, Digits digits, const Bound& bound, long long& value) {
    long long read = 0;
    const bool isNumber =
        digits == Digits::Decimal ? readDecimal(text, read) : readDecimalOrHex(text, read);
    if (!isNumber || read < bound.least || read > bound.most) return false;
    value = read;
    return true;
}

std::string withFigures(std::string text, const std::vector<HelpFigure>& figures) {
    for (const HelpFigure& figure : figures) {
        const std::string marker = figure.marker;
        const std::string number = std::to_string(figure.value);
        for (size_t at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + number.size())) {
            text.replace(at, marker.size(), number);
        }
    }
    return text;
}

}  // namespace options
