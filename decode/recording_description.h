// How a report line names a decoded recording, whichever decoder read it.
#pragma once

#include <cstdint>
#include <string>

namespace decode {

// "MP3, 44100 Hz, stereo", "WAV, mu-law, 8000 Hz, mono": the codec is left
// out where the container's name already says it.
std::string describeRecording(const std::string& container, const std::string& codec,
                              uint32_t sampleRate, unsigned channels);

}  // namespace decode
