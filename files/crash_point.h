// A test aid for crash safety. With the chosen variable set to N in its
// environment (termsim's store: TERMSIM_KILL_AT_FILE_OP; tavctl's saved
// folders: TAVCTL_KILL_AT_FILE_OP), the process ends abruptly, as a kill
// would end it, right before the Nth file operation counted by the object.
// Without the variable it does nothing.
#pragma once

namespace files {

class CrashPoint {
public:
    static CrashPoint fromEnvironment(const char* variable);

    // Counts one file operation; ends the process when it is the chosen one.
    void beforeFileOperation();

private:
    unsigned long target_ = 0;  // 0: never
    unsigned long done_ = 0;
};

}  // namespace files
