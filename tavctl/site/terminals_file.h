// The terminals file of a site: UTF-8 text (a leading byte-order mark is
// skipped) of at most 1 MiB, one terminal per line, its address and an
// optional name (in double quotes when it holds spaces), '#' to the end of a
// line a comment, blank lines ignored.
//
//     # hall
//     10.0.0.21:7420   gate-1
//     10.0.0.22        "front gate"
//     /dev/ttyUSB0@9600  canteen     (COM4@9600 on Windows)
#pragma once

#include <string>
#include <vector>

#include "terminal_address.h"

namespace tavctl {

// Parses the text of a terminals file. On failure returns false with `error`
// naming the line: "line 3: bad port "99999" (1 to 65535)". Names must be
// unique within the file as Windows compares folder names (terminal_name.h),
// and so must addresses; a terminal without a name gets its address's.
bool parseTerminalsText(const std::string& text, std::vector<TerminalAddress>& out,
                        std::string& error);

// The same from a spreadsheet's CSV export: a first row naming the columns,
// "address" and optionally "name" in any order and case (other columns, such
// as a location or notes, ignored), quoted fields, a byte-order mark and ';'
// as the separator where the first row uses it; blank rows ignored. The
// bounds, names and errors are the text file's, naming the row: "row 3:".
bool parseTerminalsCsv(const std::string& text, std::vector<TerminalAddress>& out,
                       std::string& error);

// Reads and parses the file `path`, as CSV when its name ends in ".csv";
// errors start with the path.
bool readTerminalsFile(const std::string& path, std::vector<TerminalAddress>& out,
                       std::string& error);

}  // namespace tavctl
