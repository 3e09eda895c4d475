#include "json_reader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "printable_text.h"

namespace tavctl {
namespace {

using Json = nlohmann::json;

// A member name as an error line shows it: printable, and short.
std::string shownName(const std::string& name) {
    constexpr size_t kShown = 40;
    return "\"" + printable(name.substr(0, kShown)) + (name.size() > kShown ? "...\"" : "\"");
}

// The first name that `members` hold twice, null when each is once.
const std::string* repeatedName(const std::vector<std::pair<std::string, JsonValue>>& members) {
    std::vector<const std::string*> names;
    names.reserve(members.size());
    for (const auto& member : members) names.push_back(&member.first);
    const auto byText = [](const std::string* a, const std::string* b) { return *a < *b; };
    std::sort(names.begin(), names.end(), byText);
    const auto same =
        std::adjacent_find(names.begin(), names.end(),
                           [](const std::string* a, const std::string* b) { return *a == *b; });
    return same == names.end() ? nullptr : *same;
}

// What the parser wanted where it stopped, by the part of the document it
// was reading: nlohmann/json's syntax errors begin "... syntax error while
// parsing PART - ", then may quote the bytes it read last.
struct Wanted {
    const char* said;   // in its error
    const char* means;  // in ours
};
const Wanted kWanted[] = {
    {"while parsing object key - ", "expected a member name"},
    {"while parsing object separator - ", "expected ':'"},
    {"while parsing object - ", "expected ',' or '}'"},
    {"while parsing array - ", "expected ',' or ']'"},
    {"while parsing value - ", "not a JSON value"},
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Our words for a syntax error of nlohmann/json's, read from its fixed parts
// only: what it quotes of the document could hold any words.
std::string syntaxFault(const std::string& message) {
    // After a whole value, the parser wanted the end of the text.
    if (endsWith(message, "; expected end of input")) return "extra text";
    const std::string head = message.substr(0, message.find(" - ") + 3);
    for (const Wanted& wanted : kWanted) {
        if (endsWith(head, wanted.said)) return wanted.means;
    }
    return "not a JSON value";
}

// The tokenizer's own words in a syntax error ("invalid string: ill-formed
// UTF-8 byte"), without the bytes it last read: "" when it found no fault.
std::string tokenFault(const std::string& message) {
    const size_t from = message.find(" - ");
    const size_t read = message.find("; last read: ", from);
    if (from == std::string::npos || read == std::string::npos) return "";
    return printable(message.substr(from + 3, read - from - 3));
}

// nlohmann/json's parse error as one line of ours.
std::string parseFault(size_t position, size_t documentSize, const Json::exception& ex) {
    constexpr int kNumberOverflow = 406;
    const std::string message = ex.what();
    std::string fault = ex.id == kNumberOverflow ? "a number out of range" : syntaxFault(message);
    // The parser counts a byte past the last when the document ends early.
    fault += position > documentSize ? " at the end of the document"
                                     : " at byte " + std::to_string(position);
    const std::string token = tokenFault(message);
    return token.empty() ? fault : fault + " (" + token + ")";
}

// Builds a JsonValue from nlohmann/json's events, within the limits.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    DocumentBuilder(JsonValue& root, size_t documentSize) : root_(root), size_(documentSize) {}

    const std::string& error() const { return error_; }

    bool null() override { return place() != nullptr; }
    bool boolean(bool flag) override { return scalar(JsonValue::Kind::Boolean, flag, 0); }
    bool number_integer(number_integer_t n) override { return number(static_cast<double>(n)); }
    bool number_unsigned(number_unsigned_t n) override { return number(static_cast<double>(n)); }
    bool number_float(number_float_t n, const string_t&) override { return number(n); }
    bool binary(binary_t&) override { return refuse("binary data"); }

    bool string(string_t& text) override {
        JsonValue* value = place();
        if (value == nullptr) return false;
        value->kind = JsonValue::Kind::String;
        value->text = std::move(text);
        return true;
    }

    bool start_object(size_t) override { return open(JsonValue::Kind::Object); }
    bool start_array(size_t) override { return open(JsonValue::Kind::Array); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        open_.back()->members.emplace_back(std::move(name), JsonValue());
        return true;
    }

    // An object's names are checked once it is whole: sorting them takes
    // O(n log n) where a check at each name would take O(n^2).
    bool end_object() override {
        const std::string* repeated = repeatedName(open_.back()->members);
        if (repeated != nullptr) {
            return refuse("an object names the member " + shownName(*repeated) + " twice");
        }
        return close();
    }

    bool parse_error(size_t position, const std::string&, const Json::exception& ex) override {
        return refuse(parseFault(position, size_, ex));
    }

private:
    bool refuse(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }

    // Where the next value goes: the root, the next item of the array being
    // read, or the member named last; null once there are too many values.
    JsonValue* place() {
        if (++values_ > kMostJsonValues) {
            refuse("more than " + std::to_string(kMostJsonValues) + " values");
            return nullptr;
        }
        if (open_.empty()) return &root_;
        JsonValue& container = *open_.back();
        if (container.kind == JsonValue::Kind::Object) return &container.members.back().second;
        container.items.emplace_back();
        return &container.items.back();
    }

    bool scalar(JsonValue::Kind kind, bool flag, double number) {
        JsonValue* value = place();
        if (value == nullptr) return false;
        value->kind = kind;
        value->boolean = flag;
        value->number = number;
        return true;
    }

    bool number(double n) { return scalar(JsonValue::Kind::Number, false, n); }

    bool open(JsonValue::Kind kind) {
        if (open_.size() >= kDeepestJson) {
            return refuse("nested more than " + std::to_string(kDeepestJson) + " deep");
        }
        JsonValue* value = place();
        if (value == nullptr) return false;
        value->kind = kind;
        open_.push_back(value);
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    JsonValue& root_;
    const size_t size_;
    // The objects and arrays being read, the innermost last. Each is the
    // last value of the one before, which no later value moves.
    std::vector<JsonValue*> open_;
    size_t values_ = 0;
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
    if (document.size() > kLargestJson) {
        error = "longer than " + std::to_string(kLargestJson) + " bytes";
        return false;
    }
    // nlohmann/json's tokenizer takes a NUL byte for the end of the text,
    // which would leave what follows unread; no JSON text holds one.
    const size_t nul = document.find('\0');
    if (nul != std::string::npos) {
        error = "a NUL byte at byte " + std::to_string(nul + 1);
        return false;
    }
    DocumentBuilder builder(value, document.size());
    if (Json::sax_parse(document, &builder)) return true;
    error = builder.error();
    value = JsonValue();
    return false;
}

}  // namespace tavctl
