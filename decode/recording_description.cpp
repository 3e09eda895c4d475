/*
 * Builds the report line from its parts, naming a container and codec of equal name once: "FLAC"
 * twice, 48000 and 6 give "FLAC, 48000 Hz, 6 channels".
 */
#include "recording_description.h"

namespace decode {

std::string describeRecording(const std::string& container, const std::string& codec,
                              uint32_t sampleRate, unsigned channels) {
    const std::string spoken = channels == 1   ? "mono"
                               : channels == 2 ? "stereo"
                                               : std::to_string(channels) + " channels";
    return (container == codec ? container : container + ", " + codec) + ", " +
           std::to_string(sampleRate) + " Hz, " + spoken;
}

}  // namespace decode
