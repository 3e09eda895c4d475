/*
 * Builds a JSON document by appending to one string. Each value, key and opening bracket first
 * calls separate, which decides about the comma from the stack hasMember_ and the flag afterKey_.
 * Strings and names go through jsonQuote, which escapes ASCII bytes and checks the rest as UTF-8.
 * Calls must nest properly: a key before each value in an object, and one end call for each begin.
 */
#include "json_writer.h"

#include <cinttypes>
#include <cstdio>

namespace tavctl {
namespace {

// Length of the valid UTF-8 sequence at `at`, 0 when the byte there does
// not start one (overlong forms, surrogates and values past U+10FFFF included).
size_t utf8SequenceLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    uint32_t lowest = 0;
    // C0 and C1 could only start overlong forms, and leads from F5 up lie past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // The lead byte alone does not settle it: E0 80 80 has the right shape but decodes to 0, below
    // the 0x800 that needs three bytes.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        out += escape;
        return;
    }
    out += static_cast<char>(c);
}

}  // namespace

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            appendEscaped(out, c);
            ++i;
            continue;
        }
        const size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\\ufffd";
            // Moves one byte, not a whole sequence, so good text right after a bad byte survives:
            // E2 82 x becomes two replacement marks and then x.
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out + "\"";
}

void JsonWriter::separate() {
    // The key has already placed the comma for this member, so its value takes none.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // At the top level there is no container and so no comma.
    if (hasMember_.empty()) return;
    if (hasMember_.back()) out_ += ',';
    hasMember_.back() = true;
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    // Pushed after separate, so that the comma and the member are counted for the parent and not
    // for the new object.
    hasMember_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    // Needs an open container, since pop_back on an empty vector is undefined. The parent's entry
    // was set when this object began.
    hasMember_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    hasMember_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    hasMember_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(const std::string& name) {
    separate();
    out_ += jsonQuote(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(const std::string& text) {
    separate();
    out_ += jsonQuote(text);
    return *this;
}

// Without this overload a char pointer would convert to bool before std::string, and text would be
// written as true.
JsonWriter& JsonWriter::value(const char* text) { return text ? value(std::string(text)) : null(); }

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(int64_t number) {
    separate();
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, number);
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::value(uint64_t number) {
    separate();
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, number);
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::value(double number, int decimals) {
    separate();
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, number);
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

}  // namespace tavctl
