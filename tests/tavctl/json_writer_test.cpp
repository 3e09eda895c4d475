// The JSON writer: separators in nested documents and string escaping,
// including bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "json_writer.h"

namespace {

TEST(TavctlJson, NestedDocumentsGetTheirCommas) {
    tavctl::JsonWriter json;
    json.beginObject();
    // Calls chain, so commas must come out right after a key, a scalar and a closed container
    // alike.
    json.key("a").value(1).key("b").beginArray().value(true).null().beginObject().endObject();
    // The second endArray closes the empty inner array and the third closes "b".
    json.beginArray().endArray().endArray();
    // 4294967296 is 2^32, one past the 32-bit range, so a narrowed value would print as 0.
    json.key("c").value(static_cast<uint64_t>(4294967296ull)).key("d").value(-7);
    json.key("e").value(1.0 / 3, 3).endObject();
    EXPECT_EQ(json.text(),
              "{\"a\":1,\"b\":[true,null,{},[]],\"c\":4294967296,\"d\":-7,\"e\":0.333}");
}

TEST(TavctlJson, StringsAreEscaped) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"C:\\prompts\\bell.wav", "\"C:\\\\prompts\\\\bell.wav\""},
        {"\xe9\x92\x9f.wav", "\"\xe9\x92\x9f.wav\""},   // valid UTF-8 stays
        {"\xf0\x9f\x94\x94", "\"\xf0\x9f\x94\x94\""},   // four bytes
        {"caf\xe9.wav", "\"caf\\ufffd.wav\""},          // Latin-1 byte
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},             // overlong form
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // surrogate
        {"\xe9\x92", "\"\\ufffd\\ufffd\""},             // cut short
        {"</script>", "\"</script>\""},
    };
    for (const Case& c : cases) EXPECT_EQ(tavctl::jsonQuote(c.text), c.quoted) << c.quoted;
}

}  // namespace
