/*
 * Parses a list of terminals, one per line as an address and an optional name, with '#' starting a
 * comment. Each line is split into words, parsed and checked for a name already used before it
 * joins the list. The first bad line stops the parse, and its error gains the line number and then
 * the file path on the way out.
 */
#include "terminals_file.h"

#include <fstream>
#include <set>
#include <sstream>

namespace tavctl {
namespace {

// '\r' counts as blank because the file is opened in binary mode, where CRLF line ends keep it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line's words, up to a '#'.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == '#') break;
        if (isBlank(c)) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Needs at least one word, which the caller ensures by skipping empty lines. With one word,
// out.name stays as parseTerminalAddress left it.
bool parseLine(const std::vector<std::string>& words, TerminalAddress& out, std::string& error) {
    if (words.size() > 2) {
        error = "more than an address and a name: \"" + words[2] + "\"";
        return false;
    }
    if (!parseTerminalAddress(words[0], out, error)) return false;
    if (words.size() == 2) {
        if (!isValidTerminalName(words[1])) {
            error = "bad name \"" + words[1] +
                    "\" (letters, digits, '.', '_', '-'; at most 64; not starting with '.')";
            return false;
        }
        out.name = words[1];
    }
    return true;
}

}  // namespace

bool parseTerminalsText(const std::string& text, std::vector<TerminalAddress>& out,
                        std::string& error) {
    out.clear();
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> names;
    // Blank and comment lines are counted too, so the number in an error matches what an editor
    // shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty()) continue;
        TerminalAddress terminal;
        std::string reason;
        if (!parseLine(words, terminal, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        if (!names.insert(terminal.name).second) {
            error = "line " + std::to_string(number) + ": the name \"" + terminal.name +
                    "\" is already taken by an earlier terminal";
            return false;
        }
        // On a later error, out keeps the terminals added so far, so callers must go by the return
        // value.
        out.push_back(terminal);
    }
    if (out.empty()) {
        error = "no terminal in it";
        return false;
    }
    return true;
}

bool readTerminalsFile(const std::string& path, std::vector<TerminalAddress>& out,
                       std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    // An empty file leaves text empty, which the parser then reports as "no terminal in it".
    text << file.rdbuf();
    if (!parseTerminalsText(text.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace tavctl
