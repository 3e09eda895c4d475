// Mends a mutated byte stream of frames so that the fuzzer's inputs get past
// the checksums: every whole frame found gets its CRC-32 recomputed, and a
// write-end command (code 28) gets the length and CRC-32 of the package that
// the write before it staged. Without this nearly every mutant would stop at
// the decoder as damaged, and no commit would ever match.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

void mendFrameStream(uint8_t* data, size_t size);

}  // namespace fuzzsupport
