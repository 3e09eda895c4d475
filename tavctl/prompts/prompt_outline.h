// A small picture of what each slot of a package plays: its samples cut
// into columns, each column's lowest and highest sample, so that a report
// can draw the waveform without holding the samples. Taken from the
// package's blocks, the bytes the terminal plays (8000 Hz, 8-bit unsigned),
// so the picture shows what the terminal will sound like, also for a file
// written with --force.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavctl {

// The columns a report's waveform is drawn with: fine enough to show a
// prompt's words and pauses, small enough for a page of six.
constexpr size_t kOutlineColumns = 160;

struct OutlineColumn {
    uint8_t low = 128;  // sample values, 128 the silence
    uint8_t high = 128;
};

struct PromptOutline {
    bool present = false;                // the slot holds a prompt
    double seconds = 0;                  // its playing time
    std::vector<OutlineColumn> columns;  // at most kOutlineColumns; fewer for a shorter prompt
};

// The outline of `count` 8-bit unsigned samples in up to `columns` columns.
PromptOutline outlineOf(const uint8_t* samples, size_t count, size_t columns = kOutlineColumns);

// One outline per slot of the package `bytes`; none for a package that is
// not whole.
std::vector<PromptOutline> packageOutlines(const std::vector<uint8_t>& package);

}  // namespace tavctl
