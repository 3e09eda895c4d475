// The options of the commands that reach terminals (read, write, restore,
// status), each bound once: its bound, which the check of a value and the
// help that states it both read, and the help lines these commands share.
#pragma once

#include <string>

#include "busy_retry.h"
#include "job_threads.h"
#include "option_table.h"
#include "terminal_waits.h"

namespace tavctl {

constexpr options::Bound kTimeoutBound{1, kLongestTimeoutMs, "ms"};
constexpr options::Bound kBusyWaitBound{0, kLongestBusyWaitMs, "ms"};
constexpr options::Bound kJobsBound{1, kMostJobs};

// `help` with the lines the commands share put in ("%KEY-FILE%") and every
// bound's figures ("%jobs.most%", "%busy-wait.default%"...) from its bound.
std::string terminalCommandHelp(const char* help);

// --timeout MS into `field`, whose initial value is what the command waits
// when it is not given (0: the dialog's own waits).
template <typename Settings, typename Field>
options::Option<Settings> timeoutOption(Field field) {
    return options::number<Settings>("--timeout", kTimeoutBound, field);
}

template <typename Settings, typename Field>
options::Option<Settings> busyWaitOption(Field field) {
    return options::number<Settings>("--busy-wait", kBusyWaitBound, field);
}

template <typename Settings, typename Field>
options::Option<Settings> jobsOption(Field field) {
    return options::number<Settings>("--jobs", kJobsBound, field);
}

}  // namespace tavctl
