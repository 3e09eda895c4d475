/*
 * Turns a site's list of terminals into addresses, from plain text or CSV. readTerminalsFile
 * bounds the size and picks the parser by the file's name; each parser reduces a line or row to an
 * address word and an optional name word, then puts it through the same parseLine and clash, so
 * both formats follow the same rules. The first error ends the parse, and the output then still
 * holds the terminals accepted before it, so it is to be used only when the result is true.
 */
#include "terminals_file.h"

#include <cctype>
#include <map>
#include <sstream>

#include "bounded_file.h"
#include "csv_reader.h"
#include "printable_text.h"

namespace tavctl {
namespace {

// A site's list is a few hundred lines; anything near this is not one.
constexpr size_t kMostFileBytes = 1 << 20;

constexpr const char kUtf8Mark[] = "\xEF\xBB\xBF";

// The carriage return counts as a blank because getline splits at the newline only; without it, a
// file with Windows line ends would carry one into the last word of its lines.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line's words, up to a '#' outside quotes; a word in double quotes may
// hold spaces and '#'.
bool wordsOf(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::string word;
    // Kept apart from the word's text so that a pair of quotes with nothing between them still
    // makes a word, an empty one, which is then refused as a name instead of being passed over.
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (quoted) {
            // Closing the quote does not end the word, only a blank does: "front "gate gives the
            // one word front gate. There is no escape for a quote inside quotes.
            if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        // Ends the line even inside a word: gate#1 without quotes gives gate.
        if (c == '#') break;
        if (isBlank(c)) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            if (c == '"') {
                quoted = true;
            } else {
                word += c;
            }
            inWord = true;
        }
    }
    if (quoted) {
        error = "a quote is not closed";
        return false;
    }
    // The last word has no blank after it when the line or a comment ends it.
    if (inWord) words.push_back(word);
    return true;
}

// Needs at least one word, which both parsers see to before calling. It leaves the error untouched
// on success, and the parsers rely on that to go on to the clash check.
bool parseLine(const std::vector<std::string>& words, TerminalAddress& out, std::string& error) {
    if (words.size() > 2) {
        error = "more than an address and a name: \"" + printable(words[2]) + "\"";
        return false;
    }
    if (!parseTerminalAddress(words[0], out, error)) return false;
    if (words.size() == 2) {
        const std::string problem = terminalNameProblem(words[1]);
        if (!problem.empty()) {
            error = "bad name \"" + printable(words[1]) + "\" (" + problem + ")";
            return false;
        }
        // Replaces the name parseTerminalAddress made from the address.
        out.name = words[1];
    }
    return true;
}

// Why `terminal` clashes with an earlier one, "" when it does not. Names
// are compared as Windows compares folder names.
std::string clash(const TerminalAddress& terminal, const std::vector<TerminalAddress>& earlier) {
    for (const TerminalAddress& other : earlier) {
        // Names come first, so one address given twice without names is reported as a taken name,
        // both having the same default.
        if (folderKey(other.name) == folderKey(terminal.name)) {
            return "the name \"" + terminal.name + "\" is already taken by an earlier terminal" +
                   (other.name == terminal.name ? "" : " (\"" + other.name + "\")");
        }
        if (isSameTerminal(other, terminal)) {
            return "the address " + formatTerminalAddress(terminal) + " is already given for \"" +
                   other.name + "\"";
        }
    }
    return "";
}

// Text that a UTF-8 reader would misread: UTF-16 (with its mark or its NUL bytes).
bool isUtf16(const std::string& text) {
    // The search for a NUL finds UTF-16 without a mark, where each ASCII character has a zero byte
    // beside it.
    return text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0 ||
           text.find('\0') != std::string::npos;
}

std::string trimmedField(const std::string& field) {
    const size_t first = field.find_first_not_of(" \t");
    // A field of blanks only ends here, as substr would throw on npos.
    if (first == std::string::npos) return "";
    return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The columns of a CSV's header row: where the address and the name are.
bool csvColumns(const CsvRow& header, size_t& address, size_t& name, std::string& error) {
    // The header's size stands for a title not found. It also lets the first of two columns with
    // the same title win, since an index once set no longer equals it.
    address = name = header.size();
    for (size_t i = 0; i < header.size(); ++i) {
        const std::string title = lowered(trimmedField(header[i]));
        if (title == "address" && address == header.size()) address = i;
        if (title == "name" && name == header.size()) name = i;
    }
    if (address < header.size()) return true;
    error =
        "row 1: no \"address\" column; the first row names the columns (address, and "
        "optionally name; others are ignored)";
    return false;
}

// Text that a UTF-8 reader would misread, as the one error it is.
bool refusedAsUtf16(const std::string& text, std::string& error) {
    if (!isUtf16(text)) return false;
    error = "UTF-16 text (as PowerShell's > writes it); save it as UTF-8";
    return true;
}

bool endsWithCsv(const std::string& path) {
    return path.size() >= 4 && lowered(path.substr(path.size() - 4)) == ".csv";
}

}  // namespace

bool parseTerminalsCsv(const std::string& text, std::vector<TerminalAddress>& out,
                       std::string& error) {
    out.clear();
    if (refusedAsUtf16(text, error)) return false;
    // The mark goes before the separator and the columns are looked for; left in place, it would
    // become part of the first title, and "address" would not match.
    const std::string body = text.compare(0, 3, kUtf8Mark) == 0 ? text.substr(3) : text;
    std::vector<CsvRow> rows;
    if (!readCsv(body, csvSeparator(body), rows, error)) return false;
    size_t addressColumn = 0, nameColumn = 0;
    if (rows.empty()) {
        error = "no header row and no terminal in it";
        return false;
    }
    if (!csvColumns(rows[0], addressColumn, nameColumn, error)) return false;
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const auto field = [&row](size_t column) {
            // A row may have fewer cells than the header; the cells it lacks read as empty.
            return column < row.size() ? trimmedField(row[column]) : std::string();
        };
        bool blank = true;
        // Looks at every cell, ignored columns too: a row with only a note in it is not blank and
        // fails with "no address".
        for (const std::string& cell : row) blank = blank && trimmedField(cell).empty();
        if (blank) continue;
        // A cell is one word as it stands, so a name with spaces needs no quotes of the text
        // file's kind, and '#' starts no comment.
        std::vector<std::string> words = {field(addressColumn)};
        if (!field(nameColumn).empty()) words.push_back(field(nameColumn));
        TerminalAddress terminal;
        // An empty reason means no fault so far: the address must be there, then parse, then not
        // clash, and the first check that fails gives the message.
        std::string reason = words[0].empty() ? "no address" : "";
        if (reason.empty() && parseLine(words, terminal, reason)) reason = clash(terminal, out);
        if (!reason.empty()) {
            // The header is row 1, so the first row after it, at index 1, is reported as row 2.
            error = "row " + std::to_string(r + 1) + ": " + reason;
            return false;
        }
        out.push_back(terminal);
    }
    if (out.empty()) {
        error = "no terminal in it";
        return false;
    }
    return true;
}

bool parseTerminalsText(const std::string& text, std::vector<TerminalAddress>& out,
                        std::string& error) {
    out.clear();
    if (refusedAsUtf16(text, error)) return false;
    const bool marked = text.compare(0, 3, kUtf8Mark) == 0;
    std::istringstream lines(marked ? text.substr(3) : text);
    std::string line;
    // Blank and comment lines are counted as well, so the number is the one an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::vector<std::string> words;
        TerminalAddress terminal;
        std::string reason;
        // With an unclosed quote wordsOf fails and sets the reason, so the line is not skipped and
        // parseLine is not called.
        if (wordsOf(line, words, reason) && words.empty()) continue;
        if (reason.empty() && parseLine(words, terminal, reason)) reason = clash(terminal, out);
        if (!reason.empty()) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        out.push_back(terminal);
    }
    // A file of nothing but comments and blank lines is an error, not an empty list.
    if (out.empty()) {
        error = "no terminal in it";
        return false;
    }
    return true;
}

bool readTerminalsFile(const std::string& path, std::vector<TerminalAddress>& out,
                       std::string& error) {
    std::vector<uint8_t> bytes;
    std::string reason;
    switch (readFileAtMost(path, kMostFileBytes, bytes, reason)) {
        case BoundedRead::Unreadable:
            error = path + ": cannot be read (" + reason + ")";
            return false;
        case BoundedRead::TooLarge:
            error = path + ": larger than 1 MiB, which no list of terminals is";
            return false;
        case BoundedRead::Read:
            break;
    }
    // Built from the byte range, so NUL bytes stay in the text for the UTF-16 check to find.
    const std::string text(bytes.begin(), bytes.end());
    if (!(endsWithCsv(path) ? parseTerminalsCsv(text, out, error)
                            : parseTerminalsText(text, out, error))) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace tavctl
