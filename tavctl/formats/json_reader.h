// A strict JSON reader for tavctl's own documents (an earlier run's report):
// RFC 8259 values, no comments or trailing commas, nesting at most 16 deep.
// A failure is one line saying what was wrong and at which byte.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tavctl {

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
