/*
 * Turns JSON text into a JsonValue tree by recursive descent. parseJson resets the caller's value
 * and hands it to a Parser, whose parseValue picks a reader from the first byte and recurs through
 * parseObject and parseArray for nested values. The readers share the position at_, which only
 * moves forward, and error_, which keeps the first failure. A false return goes straight up to
 * document, which adds the byte position; the value may then hold the part read so far.
 */
#include "json_reader.h"

#include <cstdlib>
#include <cstring>

namespace tavctl {
namespace {

constexpr int kDeepest = 16;

class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    bool document(JsonValue& value, std::string& error) {
        // Only white space may follow the one value: "1 2" fails with "extra text at byte 3",
        // counted from 1.
        const bool ok =
            parseValue(value, 0) && (skipSpace(), at_ == text_.size() || fail("extra text"));
        if (!ok) error = error_ + " at byte " + std::to_string(at_ + 1);
        return ok;
    }

private:
    bool fail(const char* what) {
        // The first message wins, so a caller may call fail again after a nested failure without
        // hiding the cause.
        if (error_.empty()) error_ = what;
        return false;
    }

    void skipSpace() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr) ++at_;
    }

    bool take(char expected) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == expected) {
            ++at_;
            return true;
        }
        return false;
    }

    bool literal(const char* word) {
        const size_t length = std::strlen(word);
        // Compares just the word's own length; what follows is the caller's to judge, so "nullx"
        // reads as null and then fails as extra text.
        if (text_.compare(at_, length, word) != 0) return fail("not a JSON value");
        at_ += length;
        return true;
    }

    bool parseValue(JsonValue& value, int depth) {
        skipSpace();
        if (at_ >= text_.size()) return fail("the document ends early");
        const char first = text_[at_];
        if (first == '{' || first == '[') {
            // The outermost value has depth 0, so brackets at depths 0 to 15 pass and a
            // seventeenth level is refused, which bounds the recursion. Plain values at depth 16
            // are still read.
            if (depth >= kDeepest) return fail("nested too deep");
            return first == '{' ? parseObject(value, depth + 1) : parseArray(value, depth + 1);
        }
        if (first == '"') {
            value.kind = JsonValue::Kind::String;
            return parseString(value.text);
        }
        if (first == 't' || first == 'f') {
            value.kind = JsonValue::Kind::Boolean;
            value.boolean = first == 't';
            return literal(value.boolean ? "true" : "false");
        }
        // Nothing is stored: kind is already Null because each caller passes a fresh JsonValue.
        if (first == 'n') return literal("null");
        // Any other first byte ends up here too, and fails there for want of a digit.
        return parseNumber(value);
    }

    bool parseObject(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Object;
        ++at_;
        if (take('}')) return true;
        do {
            skipSpace();
            std::pair<std::string, JsonValue> member;
            // Checked on each round, so a comma before the closing brace fails here instead of
            // ending the object.
            if (at_ >= text_.size() || text_[at_] != '"') return fail("expected a member name");
            if (!parseString(member.first)) return false;
            if (!take(':')) return fail("expected ':'");
            if (!parseValue(member.second, depth)) return false;
            // A repeated name is kept as a further entry; JsonValue::member then finds the first
            // one.
            value.members.push_back(std::move(member));
        } while (take(','));
        return take('}') || fail("expected ',' or '}'");
    }

    bool parseArray(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Array;
        ++at_;
        if (take(']')) return true;
        do {
            // The element is added before it is read and filled in place. The reference from
            // back() holds because this vector does not grow again until parseValue returns.
            value.items.emplace_back();
            if (!parseValue(value.items.back(), depth)) return false;
        } while (take(','));
        return take(']') || fail("expected ',' or ']'");
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool parseNumber(JsonValue& value) {
        const size_t start = at_;
        auto digits = [this]() {
            const size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ > from;
        };
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const bool leadingZero = at_ < text_.size() && text_[at_] == '0';
        // A leading zero must be the only digit, with the sign allowed for: "-0" has length 2 and
        // passes, "-01" has length 3 and fails.
        if (!digits() || (leadingZero && at_ - start > 1 + (text_[start] == '-' ? 1u : 0u))) {
            return fail("not a JSON value");
        }
        // The comma expression steps over the point first, then asks for at least one digit, so
        // "1." is refused.
        if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) {
            return fail("bad number");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return fail("bad number");
        }
        value.kind = JsonValue::Kind::Number;
        // strtod gets a copy of just the checked characters. On the whole text it would read
        // "0x10" as hexadecimal, where this grammar stops after the 0.
        value.number = std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
        return true;
    }

    bool hexQuad(unsigned& code) {
        if (text_.size() - at_ < 4) return fail("bad \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            // Setting bit 0x20 folds A to F into lower case, so one digit table serves both.
            const char* digit = std::strchr("0123456789abcdef", c | 0x20);
            if (c == '\0' || digit == nullptr) return fail("bad \\u escape");
            code = code * 16 + static_cast<unsigned>(digit - "0123456789abcdef");
        }
        return true;
    }

    // Lead byte first, then six bits per following byte. 0x20ac takes the three-byte branch and
    // gives e2 82 ac.
    static void appendUtf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xe0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    // \uXXXX, with a surrogate pair taken together.
    bool unicodeEscape(std::string& out) {
        unsigned code = 0;
        if (!hexQuad(code)) return false;
        // A low surrogate is valid only as the second half of a pair, which the branch below
        // consumes.
        if (code >= 0xdc00 && code < 0xe000) return fail("bad \\u escape");
        if (code >= 0xd800 && code < 0xdc00) {
            unsigned low = 0;
            if (text_.compare(at_, 2, "\\u") != 0) return fail("bad \\u escape");
            at_ += 2;
            if (!hexQuad(low) || low < 0xdc00 || low >= 0xe000) return fail("bad \\u escape");
            // Each half carries ten bits: d83d and de00 give 0x10000 + (0x3d << 10) + 0x200 =
            // 0x1f600.
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        }
        appendUtf8(code, out);
        return true;
    }

    // Expects at_ on the opening quote and appends to out, so out must come in empty. On success
    // at_ is just past the closing quote.
    bool parseString(std::string& out) {
        ++at_;  // the opening quote
        static const char kEscaped[] = "\"\\/bfnrt";
        static const char kMeant[] = "\"\\/\b\f\n\r\t";
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // The cast keeps bytes from 0x80 up from counting as negative where char is signed;
            // they are copied as they stand.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) break;
            const char kind = text_[at_++];
            if (kind == 'u') {
                if (!unicodeEscape(out)) return false;
                continue;
            }
            // The two tables run in parallel: n is at index 5 in kEscaped, and kMeant[5] is the
            // newline. NUL is ruled out first because strchr would match the table's terminator.
            const char* found = kind == '\0' ? nullptr : std::strchr(kEscaped, kind);
            if (found == nullptr) return fail("bad escape in a string");
            out += kMeant[found - kEscaped];
        }
        return fail("a string does not end");
    }

    // A reference, so the text must outlive the Parser; parseJson uses the Parser within a single
    // expression.
    const std::string& text_;
    size_t at_ = 0;
    std::string error_;
};

}  // namespace

const JsonValue* JsonValue::member(const std::string& name) const {
    for (const auto& entry : members) {
        // The pointer leads into this value's own vector and lasts only until members changes or
        // the value goes away.
        if (entry.first == name) return &entry.second;
    }
    return nullptr;
}

bool parseJson(const std::string& document, JsonValue& value, std::string& error) {
    value = JsonValue();
    return Parser(document).document(value, error);
}

}  // namespace tavctl
