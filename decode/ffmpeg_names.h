// The names an operator knows a recording's container and codec by, from
// FFmpeg's own names for them.
#pragma once

#include <string>

namespace decode {

// "M4A" for FFmpeg's "mov,mp4,m4a,3gp,3g2,mj2"; the demuxer's name otherwise.
std::string containerName(const std::string& demuxer, bool rf64);

// "AAC", "mu-law", "IMA ADPCM"; FFmpeg's codec name otherwise.
std::string codecName(const std::string& codec);

}  // namespace decode
