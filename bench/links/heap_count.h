// The heap a piece of code takes at most, counted by replacing the C
// allocator of the whole program (glibc's, behind malloc and friends): for
// the decoders' state, which libraries allocate with malloc themselves.
#pragma once

#include <cstddef>

namespace heapcount {

// Starts counting from the heap in use now.
void startPeak();
// The most bytes in use above that since startPeak.
size_t peakSinceStart();

}  // namespace heapcount
