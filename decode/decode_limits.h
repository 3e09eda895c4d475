// How far the decoder goes with one recording, whatever the file claims: the
// bounds of time and memory past which a recording is refused as damaged, in
// one line, the same in both builds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace decode {

// The longest sound decoded: an hour, far past the 8.19 s a prompt holds
// and the 32.8 s --trim looks through. A few hundred bytes of FLAC can claim
// days of silence; decoding them would take minutes for nothing.
constexpr uint64_t kLongestRecordingSeconds = 3600;

// No one block of memory larger than this, the decoder's own (a header that
// claims a table or a frame of gigabytes fails where it asks for it) or the
// block of samples handed on. Real recordings' largest blocks (an hour's
// M4A index, a FLAC frame of eight channels) are a few megabytes.
constexpr size_t kLargestBlockBytes = size_t{32} << 20;

// The decoder may read the file a few times over (probing its start,
// seeking to its end for a duration), never without end: it may read this
// many times the file's size and the allowance beside it, and each read or
// seek costs at least kLeastCost, so that a loop reading nothing ends too.
constexpr uint64_t kReadsOfTheFile = 16;
constexpr uint64_t kReadAllowanceBytes = uint64_t{16} << 20;
constexpr uint64_t kLeastCost = 4096;

// A damaged packet is passed over, as a player would; a file that is mostly
// damage is not a recording.
constexpr int kDamagedPacketsTaken = 64;

}  // namespace decode
