// A small JSON writer for tavctl's --json output: objects, arrays, strings,
// numbers and booleans, with commas and string escaping taken care of.
// Strings are UTF-8; a byte that does not belong to a valid UTF-8 sequence
// (a path in another encoding) is written as U+FFFD so the document stays valid.
// Not nlohmann/json's dump(), which cannot keep these documents as they are:
// it writes a double at its shortest (8.75 for check's "8.750"), leaves DEL
// bare, and writes U+FFFD as raw bytes unless it escapes every non-ASCII one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavctl {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();

    // The member name of the next value, inside an object.
    JsonWriter& key(const std::string& name);

    JsonWriter& value(const std::string& text);
    JsonWriter& value(const char* text);
    JsonWriter& value(bool flag);
    JsonWriter& value(int64_t number);
    JsonWriter& value(uint64_t number);
    JsonWriter& value(int number) { return value(static_cast<int64_t>(number)); }
    JsonWriter& value(unsigned number) { return value(static_cast<uint64_t>(number)); }
    // Written with `decimals` digits after the point.
    JsonWriter& value(double number, int decimals);
    JsonWriter& null();

    // The document so far.
    const std::string& text() const { return out_; }

private:
    void separate();

    std::string out_;
    // One entry per open object or array: true once it holds a member.
    std::vector<bool> hasMember_;
    bool afterKey_ = false;
};

// `text` as a quoted JSON string.
std::string jsonQuote(const std::string& text);

}  // namespace tavctl
