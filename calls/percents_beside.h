// A package write whose percents reach a window that repaints at each one.
// Run on the caller's thread, every repaint would hold the link: nothing is
// sent or acknowledged while the window handles its message. Here the write
// runs on a thread of its own and queues each percent, while the calling
// thread hands them to the window one by one, in the order reported and all
// of them, so that the window still sees every percent inside the call and on
// its own thread. The queue never holds more than the write's 101 percents.
#pragma once

#include <functional>

#include "write_percents.h"

namespace calls {

// Runs `write`, which reports its percents to the sink it is given, on a
// thread of its own; the calling thread meanwhile passes each percent on to
// `sink` and returns `write`'s result once the write is over and every
// percent has been passed on. `sink` may take as long as it likes and may
// re-enter the caller's library: the write goes on meanwhile. When no thread
// can be started, the write runs on the calling thread, straight into `sink`.
long writeBesideCaller(const std::function<long(PercentSink*)>& write, PercentSink& sink);

}  // namespace calls
