// WAV and RF64 files on Windows: PCM and float samples as they are, every
// other codec (mu-law, A-law, IMA and Microsoft ADPCM, MP3) through the
// audio compression manager's decoder for it.
#pragma once

#include <memory>

#include "byte_source.h"
#include "recording_reader.h"
#include "wave_format.h"

namespace decode {

// The WAV reader's chunk walk over a recording's bytes.
tavctl::WaveChunks readWaveChunks(ByteSource& source);

// A whole "fmt " chunk and a "data" chunk: a WAV or RF64 file openWaveCodec takes.
bool holdsWaveCodec(const tavctl::WaveChunks& chunks);

OpenedRecording openWaveCodec(std::unique_ptr<ByteSource> source, const tavctl::WaveChunks& chunks);

}  // namespace decode
