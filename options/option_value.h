// What a whole-number option takes, and how its text is read: one bound per
// option, which both the check of a value and the help that states it read.
#pragma once

#include <string>
#include <vector>

namespace options {

// How a number is written on the command line.
enum class Digits {
    Decimal,       // decimal digits only: "0x10" is no number
    DecimalOrHex,  // decimal, or hexadecimal after "0x"; no sign
};

struct Bound {
    long long least;
    long long most;
    const char* unit = "";  // "ms", or "" for a count
};

// "1 to 256", "0 to 600000 ms".
std::string rangeText(const Bound& bound);

// True, with `value`, when the whole of `text` is a number of `digits`
// within `bound`.
bool readWholeNumber(const std::string& text, Digits digits, const Bound& bound, long long& value);

// A figure a help text names: "%jobs.most%" in the text becomes its number.
struct HelpFigure {
    const char* marker;  // "%jobs.most%"
    long long value;
};

// `text` with every figure's marker replaced by its number.
std::string withFigures(std::string text, const std::vector<HelpFigure>& figures);

}  // namespace options
