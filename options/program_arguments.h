// The program's command line as UTF-8 text, the way every file name inside
// is held (utf8_path.h). On Windows argv comes through the ANSI code page,
// which loses what it cannot spell, so the wide command line is read instead
// (program_arguments_win.cpp); elsewhere argv is already the bytes given.
#pragma once

#include <string>
#include <vector>

namespace options {

// Every argument, the program's name first.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace options
