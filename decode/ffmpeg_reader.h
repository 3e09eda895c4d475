// The decoder of both builds: FFmpeg's demuxers and decoders reading through
// a ByteSource, so that a fuzzer can feed it from memory as the program feeds
// it from a file, within the bounds of decode_limits.h.
#pragma once

#include <memory>

#include "byte_source.h"
#include "recording_reader.h"

namespace decode {

OpenedRecording openWithFfmpeg(std::unique_ptr<ByteSource> source);

}  // namespace decode
