// Ogg Vorbis, Opus and AIFF (AIFF-C too) where the system has no decoder for
// them (Windows), through libsndfile, which reads the file through our own
// file access: a UTF-8 path opens as any other file does.
#pragma once

#include <memory>

#include "byte_source.h"
#include "recording_reader.h"

namespace decode {

OpenedRecording openWithSndfile(std::unique_ptr<ByteSource> source);

}  // namespace decode
