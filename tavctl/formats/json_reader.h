// A strict JSON reader for documents from outside (an earlier run's report,
// handed to tavctl by a person or a script): RFC 8259 values as
// nlohmann/json's parser reads them, no comments or trailing commas; a
// UTF-8 byte order mark at the start is skipped (RFC 8259 section 8.1).
// On top of RFC 8259 it refuses what would let two readers see two
// documents in one text: an object that names a member twice (I-JSON,
// RFC 7493), a NUL byte, and numbers past a double's range. The limits
// below bound the memory a document can take. A failure is one printable
// line saying what was wrong and, where the parser could tell, at which byte.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tavctl {

// The longest document read: room for the report of a site of tens of
// thousands of terminals.
constexpr size_t kLargestJson = 16u << 20;
// The deepest nesting of objects and arrays (a report nests three deep).
constexpr size_t kDeepestJson = 16;
// The most values a document holds (a report: about 16 a terminal), so that
// a document of many small values takes some 150 MiB at most.
constexpr size_t kMostJsonValues = 1u << 20;

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;                                        // a String's UTF-8
    std::vector<JsonValue> items;                            // an Array's
    std::vector<std::pair<std::string, JsonValue>> members;  // an Object's, in order

    // The member `name` of an Object, null when there is none.
    const JsonValue* member(const std::string& name) const;
};

// Parses `document` whole; false with `error` on anything else.
bool parseJson(const std::string& document, JsonValue& value, std::string& error);

}  // namespace tavctl
