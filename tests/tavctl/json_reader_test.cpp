// The JSON reader that takes earlier reports back: what each document gives,
// from the forms tavctl writes today to the texts it must refuse (a member
// named twice, past the limits, not UTF-8, more after the value).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "json_reader.h"
#include "report_file.h"

namespace {

using tavctl::JsonValue;

// The value at `path` ("terminals/1/outcome", an array's items by index) as
// text: a String's own, a Number's in %.17g, "true", "false", "null", and
// "(none)" where there is no such value.
std::string valueAt(const JsonValue& root, const std::string& path) {
    // A pointer walks down from the root without copying, and null means the path led nowhere. An
    // empty path takes no step and gives the root itself.
    const JsonValue* value = &root;
    for (size_t from = 0; value != nullptr && from < path.size();) {
        size_t to = path.find('/', from);
        // The last step has no slash after it and runs to the end of the path.
        if (to == std::string::npos) to = path.size();
        const std::string step = path.substr(from, to - from);
        if (value->kind == JsonValue::Kind::Array) {
            // In an array the step must be a number, as stoul throws on anything else; an index
            // past the end gives null, not a read out of bounds.
            const size_t index = std::stoul(step);
            value = index < value->items.size() ? &value->items[index] : nullptr;
        } else {
            // Whatever is not an array is asked for a member by name; a null answer ends the walk
            // as "(none)".
            value = value->member(step);
        }
        // After the last step this is one past the path's length, which ends the loop.
        from = to + 1;
    }
    if (value == nullptr) return "(none)";
    // The longest %.17g text of a double is 24 characters, such as a negative one with a
    // three-digit exponent, so 32 hold it and the NUL.
    char number[32];
    switch (value->kind) {
        case JsonValue::Kind::Null:
            return "null";
        case JsonValue::Kind::Boolean:
            return value->boolean ? "true" : "false";
        case JsonValue::Kind::Number:
            // 17 significant digits tell any two doubles apart, yet whole numbers stay short: 3
            // gives "3", and 18446744073709551616 gives "1.8446744073709552e+19".
            std::snprintf(number, sizeof number, "%.17g", value->number);
            return number;
        case JsonValue::Kind::String:
            return value->text;
        default:
            // Arrays and objects have no text here, so a path that stops too early shows up as
            // this in the failed comparison.
            return "(a container)";
    }
}

// What `document` gives: "PATH = VALUE" once read, "refused: ERROR" if not.
std::string outcomeOf(const std::string& document, const std::string& path) {
    JsonValue value;
    std::string error;
    if (!tavctl::parseJson(document, value, error)) return "refused: " + error;
    // Success must also leave the error text empty, which the result alone would not show.
    EXPECT_TRUE(error.empty()) << error;
    // With an empty path the line begins with a space, hence the " = 0" expected of the largest
    // document.
    return path + " = " + valueAt(value, path);
}

// Builds the texts at the limits. For arrayOfValues(4) it is asked for 2 pieces, giving [0,0,0]:
// three zeros and the array make four values. That function needs at least 2 values, as its
// unsigned subtraction would wrap below that.
std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// `depth` arrays, one in the other, around 0.
std::string nested(size_t depth) { return repeated("[", depth) + "0" + repeated("]", depth); }

// An array holding `values` values in all (itself and values - 1 zeros).
std::string arrayOfValues(size_t values) { return "[" + repeated("0,", values - 2) + "0]"; }

// "0" padded with spaces to `bytes` bytes.
std::string paddedTo(size_t bytes) { return "0" + std::string(bytes - 1, ' '); }

// Today's forms, as write --json, write --report FILE.json and read --json
// write them.
const char kWriteJson[] =
    R"({"command":"write","packageBytes":25533,"terminals":[{"name":"gate-1",)"
    R"("address":"10.0.0.21:7420","ok":true,"outcome":"committed","backupGeneration":1,)"
    R"("undoGeneration":1,"bytes":25533,"seconds":0.10,)"
    R"j("detail":"backup -> backup/gate-1 (generation 1)"}],"committed":1,"failed":0})j"
    "\n";
// Here ok is false while the outcome is "may have committed", counted apart from the failures. The
// plain raw-string delimiters do because no `)"` occurs in the text; kWriteJson has one after
// "generation 1" and so needs its own delimiter for that piece.
const char kWriteReport[] =
    R"({"tavctl":"1.0.0","command":"write","started":"2024-05-02T08:15:00Z","dryRun":false,)"
    R"("site":"site.txt","onlyFailed":"run.json","prompts":[{"file":"pass.wav","bytes":4044,)"
    R"("sha256":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"}],)"
    R"("package":{"bytes":25533,)"
    R"("sha256":"60303ae22b998861bce3b28f33eec1be758a213c86c93c076dbe9f558c11c752"},)"
    R"("terminals":[{"name":"gate-2","address":"10.0.0.22:7420","ok":false,)"
    R"("outcome":"may have committed","stage":"write-end","reason":"no answer",)"
    R"("backupGeneration":2,"undoGeneration":2,"bytes":25533,"seconds":3.52,)"
    R"("backup":"backup/gate-2"},{"name":"gate-1","address":"10.0.0.21:7420","ok":true,)"
    R"("outcome":"committed","earlier":"run.json","bytes":25533,"seconds":0.10}],)"
    R"("committed":1,"mayHaveCommitted":1,"failed":0})"
    "\n";
// Prompts sit in an array within a terminal, so the path to a label crosses two arrays and three
// objects.
const char kReadJson[] =
    R"({"command":"read","terminals":[{"name":"127.0.0.1-7420","address":"127.0.0.1:7420",)"
    R"("ok":true,"outcome":"read","bytes":18,"seconds":0.01,"folder":"saved","prompts":[)"
    R"({"slot":6,"label":"bell","file":"slot6.wav","bytes":8000,"seconds":1.000}]}]})"
    "\n";

struct Case {
    const char* what;
    // A std::string, because one document holds a NUL byte and must be built with its length; as a
    // plain literal it would end there.
    std::string document;
    // Left empty for documents that are refused, where it is not used.
    const char* path;   // the value looked at once the document is read
    std::string gives;  // "PATH = VALUE", or "refused: ERROR"
};

std::vector<Case> cases() {
    // The limit counts the array as well as its items, so the largest one allowed holds one zero
    // fewer than this number. Message and document both follow the constant, while the depth cases
    // spell out 16 in their text and path and must be changed along with kDeepestJson.
    const std::string most = std::to_string(tavctl::kMostJsonValues);
    // The limit is on the document's bytes, white space included, so a lone 0 padded with spaces
    // is enough to reach it.
    const std::string largest = std::to_string(tavctl::kLargestJson);
    // Positions count from 1 and name the byte where the reader had to give up, not always the
    // wrong one. In ["caf\xe9"] the byte e9 is the sixth and opens a three-byte sequence, but the
    // closing quote at 7 is what breaks it; c0 can never open one and is named itself, at 2. A
    // number out of range is named by its last byte: 5 in 1e400.
    return {
        // Today's reports.
        {"write --json", kWriteJson, "terminals/0/undoGeneration",
         "terminals/0/undoGeneration = 1"},
        {"write's report file", kWriteReport, "terminals/0/outcome",
         "terminals/0/outcome = may have committed"},
        {"read --json", kReadJson, "terminals/0/prompts/0/label",
         "terminals/0/prompts/0/label = bell"},
        {"escapes", R"(["\"\\\/\b\f\n\r\t","\u00e9\u949F\ud83d\udd14"])", "1",
         "1 = \xc3\xa9\xe9\x92\x9f\xf0\x9f\x94\x94"},
        {"a byte order mark", "\xEF\xBB\xBF{\"command\":\"write\"}", "command", "command = write"},
        {"white space", " \t\r\n{ \"a\" : [ 1 , 2 ] }\r\n", "a/1", "a/1 = 2"},
        {"a name in two objects", R"({"a":{"x":1},"b":{"x":2}})", "b/x", "b/x = 2"},

        // A member named twice, where readers differ on which counts.
        {"two terminals arrays",
         R"({"command":"write","terminals":[{"name":"gate-1","ok":true,"outcome":"committed"}],)"
         R"("terminals":[{"name":"gate-1","ok":false,"outcome":"failed"}]})",
         "", R"(refused: an object names the member "terminals" twice)"},
        {"two outcomes of a terminal",
         R"({"command":"write","terminals":[{"name":"gate-1","outcome":"committed",)"
         R"("outcome":"failed"}]})",
         "", R"(refused: an object names the member "outcome" twice)"},
        {"a name twice, once escaped", R"({"ok":true,"\u006fk":false})", "",
         R"(refused: an object names the member "ok" twice)"},
        {"a long name twice",
         "{\"\\u0007" + repeated("k", 50) + "\":1,\"\\u0007" + repeated("k", 50) + "\":2}", "",
         "refused: an object names the member \"\\x07" + repeated("k", 39) + "...\" twice"},

        // The limits.
        {"16 deep", nested(tavctl::kDeepestJson), "0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0",
         "0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0 = 0"},
        {"17 deep", nested(tavctl::kDeepestJson + 1), "", "refused: nested more than 16 deep"},
        {"the largest document", paddedTo(tavctl::kLargestJson), "", " = 0"},
        {"one byte more", paddedTo(tavctl::kLargestJson + 1), "",
         "refused: longer than " + largest + " bytes"},
        {"the most values", arrayOfValues(tavctl::kMostJsonValues), "0", "0 = 0"},
        {"one value more", arrayOfValues(tavctl::kMostJsonValues + 1), "",
         "refused: more than " + most + " values"},

        // Not UTF-8.
        {"a Latin-1 byte in a string", "[\"caf\xe9\"]", "",
         "refused: not a JSON value at byte 7 (invalid string: ill-formed UTF-8 byte)"},
        {"a Latin-1 byte in a name", "{\"caf\xe9\":1}", "",
         "refused: expected a member name at byte 7 (invalid string: ill-formed UTF-8 byte)"},
        {"an overlong form", "\"\xc0\xaf\"", "",
         "refused: not a JSON value at byte 2 (invalid string: ill-formed UTF-8 byte)"},
        {"a surrogate in UTF-8", "\"\xed\xa0\x80\"", "",
         "refused: not a JSON value at byte 3 (invalid string: ill-formed UTF-8 byte)"},
        {"a lone surrogate escape", R"(["\ud800"])", "",
         "refused: not a JSON value at byte 9 (invalid string: surrogate U+D800..U+DBFF must be "
         "followed by U+DC00..U+DFFF)"},
        {"a bad string quoting the parser's words",
         "[\"while parsing object key - ; expected end of input\xff\"]", "",
         "refused: not a JSON value at byte 53 (invalid string: ill-formed UTF-8 byte)"},
        {"a byte past ASCII outside strings", "[\xff]", "",
         "refused: not a JSON value at byte 2 (invalid literal)"},

        // More after the value.
        {"a word after", "{} x", "", "refused: extra text at byte 4 (invalid literal)"},
        {"a second document", R"({"terminals":[]}{"terminals":[]})", "",
         "refused: extra text at byte 17"},
        {"a second document after a NUL", std::string("{}\0{}", 5), "",
         "refused: a NUL byte at byte 3"},

        // Numbers.
        {"numbers", "[-0,1E5,2.5e-3,1e-400,18446744073709551616]", "4",
         "4 = 1.8446744073709552e+19"},
        {"underflow is 0", "[1e-400]", "0", "0 = 0"},
        {"too large", "1e400", "", "refused: a number out of range at byte 5"},
        {"too large, negative", "[-1e400]", "", "refused: a number out of range at byte 7"},
        {"a leading zero", "[01]", "", "refused: expected ',' or ']' at byte 3"},
        {"a plus", "[+1]", "", "refused: not a JSON value at byte 2 (invalid literal)"},
        {"no digit after the point", "[1.]", "",
         "refused: not a JSON value at byte 4 (invalid number; expected digit after '.')"},
        {"NaN", "[NaN]", "", "refused: not a JSON value at byte 2 (invalid literal)"},

        // Not JSON.
        {"empty", "", "", "refused: not a JSON value at the end of the document"},
        {"cut short", R"({"command":"write")", "",
         "refused: expected ',' or '}' at the end of the document"},
        {"a string cut short", R"({"command":"wri)", "",
         "refused: not a JSON value at the end of the document (invalid string: missing "
         "closing quote)"},
        {"a trailing comma in an array", "[1,]", "", "refused: not a JSON value at byte 4"},
        {"no colon", R"({"a" 1})", "", "refused: expected ':' at byte 6"},
        {"a comment", "/* run */ {}", "", "refused: not a JSON value at byte 1 (invalid literal)"},
        {"single quotes", "{'a':1}", "",
         "refused: expected a member name at byte 2 (invalid literal)"},
        {"a control character in a string", "[\"a\tb\"]", "",
         "refused: not a JSON value at byte 4 (invalid string: control character U+0009 (HT) "
         "must be escaped to \\u0009 or \\t)"},
    };
}

TEST(TavctlJsonReader, EachDocumentGivesWhatItShould) {
    // A mismatch does not stop the loop, so one run shows every case that fails, each under its
    // name.
    for (const Case& c : cases()) EXPECT_EQ(outcomeOf(c.document, c.path), c.gives) << c.what;
}

// A report as tavctl writes it, names with quotes, controls and bytes that
// are not UTF-8 among them, reads back as it was written.
TEST(TavctlJsonReader, ReadsBackTheReportTavctlWrites) {
    // The third name begins with the same e9 byte as the fourth ends with, but is valid UTF-8
    // since its sequence is complete.
    const std::string names[] = {"gate \"1\"\\", "tab\there\x7f", "\xe9\x92\x9f-\xf0\x9f\x94\x94",
                                 "caf\xe9"};
    tavctl::RunRecord record;
    record.command = "write";
    record.started = "2024-05-02T08:15:00Z";
    std::vector<tavctl::TerminalReport> reports;
    for (const std::string& name : names) {
        tavctl::TerminalReport report;
        report.name = name;
        report.address = "10.0.0.21:7420";
        // The name goes into the reason too, so a second field has to survive the same quotes,
        // controls and bad bytes.
        report.fail("write", "refused \"" + name + "\"");
        report.undoGeneration = 3;
        reports.push_back(report);
    }
    JsonValue read;
    std::string error;
    // Stops the test on failure, as the lookups below need a document that was read.
    ASSERT_TRUE(tavctl::parseJson(tavctl::runReportJson(record, reports), read, error)) << error;
    // Three names come back byte for byte. In the fourth, the lone e9 cannot be written as JSON
    // text and comes back as U+FFFD, the bytes ef bf bd.
    const std::string shown[] = {names[0], names[1], names[2], "caf\xef\xbf\xbd"};
    // Looking names up by index also checks that the terminals keep the order in which they were
    // reported.
    for (size_t i = 0; i < std::size(shown); ++i) {
        const std::string terminal = "terminals/" + std::to_string(i) + "/";
        EXPECT_EQ(valueAt(read, terminal + "name"), shown[i]) << i;
        EXPECT_EQ(valueAt(read, terminal + "reason"), "refused \"" + shown[i] + "\"") << i;
        // Set as a number and compared as text, since valueAt prints 3 without a decimal point.
        EXPECT_EQ(valueAt(read, terminal + "undoGeneration"), "3") << i;
    }
    // All four reports were marked with fail, so the total written beside the terminals must be 4.
    EXPECT_EQ(valueAt(read, "failed"), "4");
}

}  // namespace
