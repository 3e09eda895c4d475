/*
 * Swaps the process's SIGINT handler in the constructor and back in the destructor; the flag is
 * shared by the whole process.
 */
#include "interrupt_guard.h"

#include <pthread.h>
#include <signal.h>

#include <csignal>

namespace tavctl {
namespace {

// The one thing a signal handler may safely touch.
volatile std::sig_atomic_t g_interruptRequested = 0;

extern "C" void onInterrupt(int) { g_interruptRequested = 1; }

}  // namespace

InterruptGuard::InterruptGuard() {
    // Cleared before the handler goes in, so a Ctrl-C right after is not wiped out.
    g_interruptRequested = 0;
    previous_ = std::signal(SIGINT, onInterrupt);
}

InterruptGuard::~InterruptGuard() { std::signal(SIGINT, previous_); }

bool InterruptGuard::interrupted() { return g_interruptRequested != 0; }

void InterruptGuard::keepFromThisThread() {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
}

}  // namespace tavctl
