// The size rule of a slot: which file lengths a slot accepts and how an
// accepted length is shown in the slot's size edit.
#pragma once

#include <cstddef>

#include "fixed_areas.h"

// The package build reads one wave file into its file area, so no longer file
// can be sent.
constexpr unsigned long kLargestWaveFile = slots::kFileAreaSize;

// Room for the longest size text, "768.00", and its NUL.
constexpr std::size_t kWaveSizeTextSize = 16;

// The size a slot's size query gives for a file of `length` bytes: the length,
// or 0 (a failure) when it is negative or does not fit below the 32-bit
// failure value 0xFFFFFFFF. Judged by its low 32 bits alone, a file of 4 GiB
// and 100 bytes would pass as 100 bytes.
unsigned long WaveSizeOfLength(long long length);

// True for 1 to kLargestWaveFile bytes; an empty file or a failed size query
// (0) and anything longer are refused.
bool IsAcceptedWaveSize(unsigned long size);

// The size in kilobytes of 1024 bytes with two decimals, an exact half rounded
// up: 128 bytes show "0.13", 786432 bytes "768.00". Only for accepted sizes.
void FormatWaveSize(unsigned long size, char (&text)[kWaveSizeTextSize]);
