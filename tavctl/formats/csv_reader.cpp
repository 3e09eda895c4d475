#include "csv_reader.h"

namespace tavctl {

bool readCsv(const std::string& text, char separator, std::vector<CsvRow>& rows,
             std::string& error) {
    rows.clear();
    CsvRow row;
    std::string field;
    bool quoted = false;       // inside a quoted field
    bool closedQuote = false;  // a quoted field has ended; only a separator may follow
    bool rowHasText = false;
    const auto endField = [&] {
        row.push_back(field);
        field.clear();
        closedQuote = false;
    };
    const auto endRow = [&] {
        endField();
        rows.push_back(row);
        row.clear();
        rowHasText = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
                closedQuote = true;
            }
            continue;
        }
        if (c == separator) {
            endField();
            rowHasText = true;
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            endRow();
        } else if (c == '"' && field.empty() && !closedQuote) {
            quoted = true;
            rowHasText = true;
        } else if (closedQuote) {
            error = "row " + std::to_string(rows.size() + 1) + ": text after a closing quote";
            return false;
        } else {
            field += c;
            rowHasText = true;
        }
    }
    if (quoted) {
        error = "row " + std::to_string(rows.size() + 1) + ": a quote is not closed";
        return false;
    }
    if (rowHasText || !field.empty()) endRow();
    return true;
}

char csvSeparator(const std::string& text) {
    bool quoted = false;
    size_t commas = 0, semicolons = 0;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') break;
        commas += c == ',' ? 1 : 0;
        semicolons += c == ';' ? 1 : 0;
    }
    return semicolons > 0 && commas == 0 ? ';' : ',';
}

}  // namespace tavctl
