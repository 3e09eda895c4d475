// Dispatching whatever waits in the thread's queue, so that the dialog stays
// painted and live while a library call holds the thread.
#pragma once

// Takes out, translates and dispatches every waiting message of any window of
// the thread until none is left. No dialog-keyboard processing is applied.
void DrainMessageQueue();
