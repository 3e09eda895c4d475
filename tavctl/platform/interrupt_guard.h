// Ctrl-C during a command: while a guard lives, SIGINT only counts a press
// that the command polls, so that it ends through its own steps. A command
// on many terminals lets every link already open end through its closing
// calls (the first press stops what has not begun; the second stops the
// waiting for what has); convert and check stop between two blocks or
// files and write nothing half. The guard takes SIGINT over also where the
// shell had it ignored, as it does for a job it starts in the background.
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
