#include <windows.h>

#include <shellapi.h>

#include "program_arguments.h"
#include "utf8_path.h"

namespace options {

// The wide command line split by the system's own rules, the ones the C
// runtime follows for argv.
std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(files::utf8Text(std::filesystem::path(wide[i])));
    LocalFree(wide);
    return arguments;
}

}  // namespace options
