// WAV and RF64 files on Windows: PCM and float samples as they are, every
// other codec (mu-law, A-law, IMA and Microsoft ADPCM, MP3) through the
// audio compression manager's decoder for it.
#pragma once

#include <memory>

#include "byte_source.h"
#include "recording_reader.h"
#include "wave_chunks.h"

namespace decode {

OpenedRecording openWaveCodec(std::unique_ptr<ByteSource> source, const WaveChunks& chunks,
                              const char* container);

}  // namespace decode
