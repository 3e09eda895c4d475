// Ctrl-C during a command that works on many terminals: while a guard lives,
// SIGINT only counts a press that the command polls, so that every link
// already open ends through its own closing calls. The first press stops
// what has not begun; the second stops the waiting for what has.
#pragma once

namespace tavctl {

class InterruptGuard {
public:
    InterruptGuard();   // clears the count and takes SIGINT over
    ~InterruptGuard();  // gives SIGINT back
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Ctrl-C presses since the guard was made.
    static int presses();
    static bool interrupted() { return presses() > 0; }

    // Keeps SIGINT away from the calling worker thread, so that it lands on
    // the main thread and never cuts a worker's wait for its terminal short.
    static void keepFromThisThread();

private:
    void (*previous_)(int);
};

}  // namespace tavctl
