// MP3, M4A (AAC, ALAC) and FLAC files on Windows, through Media Foundation's
// source reader, which decodes them to float samples.
#pragma once

#include <string>

#include "recording_reader.h"

namespace decode {

// `container` names the file's kind for the report line ("MP3", "M4A").
OpenedRecording openWithMediaFoundation(const std::string& path, const char* container);

}  // namespace decode
