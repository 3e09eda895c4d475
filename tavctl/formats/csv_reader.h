// The rows of a CSV text as spreadsheet programs export it (RFC 4180): fields
// apart by `separator`, a field in double quotes may hold the separator, a
// line break and "" for a quote; rows end with LF or CRLF.
#pragma once

#include <string>
#include <vector>

namespace tavctl {

using CsvRow = std::vector<std::string>;

// False, with `error`, when a quote is not closed or text follows a closing
// quote in its field.
bool readCsv(const std::string& text, char separator, std::vector<CsvRow>& rows,
             std::string& error);

// The separator a CSV's first line uses: ';' where it has semicolons and no
// commas outside quotes (as spreadsheets write it where the comma is the
// decimal mark), else ','.
char csvSeparator(const std::string& text);

}  // namespace tavctl
