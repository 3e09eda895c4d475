// libFuzzer's mutations, then the checksums mended on most of the mutants so
// that they reach past the frame decoder; the others keep what the mutation
// broke, for the damaged-frame paths.
#include <cstddef>
#include <cstdint>

#include "frame_stream_mender.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 4 != 0) fuzzsupport::mendFrameStream(data, size);
    return size;
}
