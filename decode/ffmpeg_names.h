// The names an operator knows a recording's container and codec by, from
// FFmpeg's own names for them; and the codecs tavctl decodes, which are those
// it has a name for.
#pragma once

#include <string>
#include <vector>

namespace decode {

// "M4A" for FFmpeg's "mov,mp4,m4a,3gp,3g2,mj2"; the demuxer's name otherwise.
std::string containerName(const std::string& demuxer, bool rf64);

// "AAC", "mu-law", "IMA ADPCM"; FFmpeg's codec name otherwise.
std::string codecName(const std::string& codec);

// FFmpeg's names of the codecs tavctl decodes, in both builds alike: the
// host's FFmpeg has many more decoders, the Windows build's only these
// (scripts/cross-build-decoders.sh enables a decoder for each).
const std::vector<std::string>& codecsTaken();

}  // namespace decode
