// How a crash point ends the process: at once, with no clean-up, as a kill
// would (abrupt_end_posix.cpp, abrupt_end_win.cpp).
#pragma once

namespace files {

[[noreturn]] void endAbruptly();

}  // namespace files
