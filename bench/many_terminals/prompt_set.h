// Six prompts of the largest size a slot sends (65535 sample bytes, a little
// over 8 s at 8000 Hz, 8-bit unsigned, mono), as WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Writes the six files into `folder` and returns their paths in slot order;
// empty on failure. Each `variant` gives other samples, so that a package
// left from an earlier run never passes for this one's.
std::vector<std::string> writePromptSet(const std::string& folder, uint32_t variant);

}  // namespace bench
