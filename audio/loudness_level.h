// --normalize: every prompt brought to one loudness, so that the six sound
// equally loud on the terminal whatever level each was recorded at.
#pragma once

#include <vector>

namespace audio {

// The loudness every prompt is brought to. A terminal's small loudspeaker
// and 8-bit samples want a loud prompt, and the 8-bit dither floor lies near
// -47 LUFS: -18 LUFS keeps speech about 29 LU above it. Louder would not
// fit the peaks: spoken words stand 15 to 18 dB of true peak over their
// loudness (synthetic speech about 17), and -18 LUFS leaves 17 dB up to
// the ceiling, so most speech reaches the target with its peaks untouched.
constexpr double kTargetLoudness = -18.0;  // LUFS
// The ceiling for true peaks: -1 dBTP leaves room for the dither's one step
// and for the loudspeaker's reconstruction between samples.
constexpr double kPeakCeilingDb = -1.0;  // dBTP

struct LevelOutcome {
    double loudness = 0.0;  // LUFS after levelling; -infinity for silence
    bool heldByPeaks = false;
};

// Brings 8000 Hz `signal` to kTargetLoudness with its true peak at most
// kPeakCeilingDb. Short peaks (a click, a plosive) are lowered on their
// own; when lowering them would take the words' loudness with them, the
// gain stops short of the target and heldByPeaks says so. Silence stays
// silence.
LevelOutcome levelLoudness(std::vector<float>& signal);

}  // namespace audio
