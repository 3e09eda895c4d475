// Ctrl-C during a command that works on many terminals: while a guard lives,
// SIGINT only raises a flag that the command polls between terminals, so
// that every link already open ends through its own closing calls.
#pragma once

namespace tavctl {

class InterruptGuard {
public:
    InterruptGuard();   // clears the flag and takes SIGINT over
    ~InterruptGuard();  // gives SIGINT back
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    static bool interrupted();

    // Keeps SIGINT away from the calling worker thread, so that it lands on
    // the main thread and never cuts a worker's wait for its terminal short.
    static void keepFromThisThread();

private:
    void (*previous_)(int);
};

}  // namespace tavctl
