// The reader Windows builds take Ogg Vorbis, Opus and AIFF with (libsndfile
// through our byte source), built here against the host's libsndfile so
// that it is fuzzed as the host's decoder is: on any bytes it refuses or
// decodes, and the prompt made of what decodes has the right length.
#include <cstddef>
#include <cstdint>

#include "recording_fuzz_run.h"
#include "sndfile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrun::convertWhatDecodes(decode::openWithSndfile(decode::memorySource(data, size)),
                                (size & 1) != 0);
    return 0;
}
