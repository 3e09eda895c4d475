// A test aid for the store's crash safety. With TERMSIM_KILL_AT_FILE_OP=N in
// its environment, termsim ends abruptly, as a kill would end it, right
// before the Nth file operation of its commits (counted from its start).
// Without the variable it does nothing.
#pragma once

namespace termsim {

class CrashPoint {
public:
    static CrashPoint fromEnvironment();

    // Counts one file operation; ends the process when it is the chosen one.
    void beforeFileOperation();

private:
    unsigned long target_ = 0;  // 0: never
    unsigned long done_ = 0;
};

}  // namespace termsim
