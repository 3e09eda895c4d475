// The reader of earlier reports (tavctl's --only-failed and restore --undo)
// on any text. A document it takes must hold only what its rules allow: no
// object that names a member twice and nothing nested past its depth; a
// document it refuses says why in one printable line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "json_reader.h"

namespace {

// `containers`: the objects and arrays around `value`.
void checkTaken(const tavctl::JsonValue& value, size_t containers) {
    const bool container = value.kind == tavctl::JsonValue::Kind::Object ||
                           value.kind == tavctl::JsonValue::Kind::Array;
    const size_t depth = containers + (container ? 1 : 0);
    if (depth > tavctl::kDeepestJson) std::abort();
    std::set<std::string> names;
    for (const auto& [name, member] : value.members) {
        if (!names.insert(name).second) std::abort();
        checkTaken(member, depth);
    }
    for (const tavctl::JsonValue& item : value.items) checkTaken(item, depth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    tavctl::JsonValue value;
    std::string error;
    if (tavctl::parseJson(document, value, error)) {
        if (!error.empty()) std::abort();
        checkTaken(value, 0);
        return 0;
    }
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    for (const char c : error) {
        if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
    return 0;
}
