// The rules for a terminal's name, which also names its backup folder. A
// terminals file moves between Windows and other systems, so the rules are
// Windows's folder rules on every system: a name that one of them could not
// take as a folder, or would take as another terminal's folder, is refused.
#pragma once

#include <string>

namespace tavctl {

constexpr size_t kMaxNameLength = 64;

// Empty when `name` can name a terminal and its folder: 1 to 64 ASCII
// letters, digits, spaces, '.', '_' and '-', not starting with '.' or a
// space, not ending with either (Windows drops them), not a Windows device
// name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, also with an
// extension: "nul.txt"), and not holding ".tavctl-", which marks tavctl's
// own folders beside a backup. Otherwise why not.
std::string terminalNameProblem(const std::string& name);

bool isValidTerminalName(const std::string& name);

// True when the part of `name` before its first '.' is a Windows device name.
bool hasDeviceStem(const std::string& name);

// Two names name the same folder on Windows when their keys are equal: case
// is ignored, and so are trailing dots and spaces.
std::string folderKey(const std::string& name);

}  // namespace tavctl
