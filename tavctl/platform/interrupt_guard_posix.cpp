#include "interrupt_guard.h"

#include <pthread.h>
#include <signal.h>

#include <csignal>

namespace tavctl {
namespace {

// The one thing a signal handler may safely touch.
volatile std::sig_atomic_t g_presses = 0;

// Only the main thread takes SIGINT (see keepFromThisThread), so the
// handler never runs twice at once.
extern "C" void onInterrupt(int) { g_presses = g_presses + 1; }

}  // namespace

InterruptGuard::InterruptGuard() {
    g_presses = 0;
    previous_ = std::signal(SIGINT, onInterrupt);
}

InterruptGuard::~InterruptGuard() { std::signal(SIGINT, previous_); }

int InterruptGuard::presses() { return g_presses; }

void InterruptGuard::keepFromThisThread() {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
}

}  // namespace tavctl
