/*
 * Reduces 8-bit samples to a fixed number of low and high pairs for drawing. The package is
 * checked as a whole first, then its header is decoded and each slot's block goes through the same
 * reduction as a bare run of samples.
 */
#include "prompt_outline.h"

#include <algorithm>

#include "prompt_check.h"
#include "wave_package.h"

namespace tavctl {

PromptOutline outlineOf(const uint8_t* samples, size_t count, size_t columns) {
    PromptOutline outline;
    outline.present = true;
    outline.seconds = static_cast<double>(count) / kTerminalBytesPerSecond;
    // A prompt shorter than the columns gets one column per sample; with no samples the loop never
    // runs, so nothing divides by zero.
    const size_t used = std::min(count, columns);
    for (size_t column = 0; column < used; ++column) {
        // Column c spans samples [c*count/used, (c+1)*count/used): every
        // sample falls in exactly one column, none is empty.
        const uint8_t* first = samples + column * count / used;
        // Ten samples in four columns split at 0, 2, 5, 7 and 10.
        const uint8_t* last = samples + (column + 1) * count / used;
        const auto range = std::minmax_element(first, last);
        outline.columns.push_back({*range.first, *range.second});
    }
    return outline;
}

std::vector<PromptOutline> packageOutlines(const std::vector<uint8_t>& package) {
    std::vector<PromptOutline> outlines;
    if (!proto::wavepkg::isWellFormed(package.data(), package.size())) return outlines;
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        if (!header.present[slot]) {
            // An absent slot still adds an empty outline, so that the index in the result stays
            // the slot number.
            outlines.emplace_back();
            continue;
        }
        outlines.push_back(outlineOf(package.data() + proto::wavepkg::blockOffset(header, slot),
                                     header.length[slot]));
    }
    return outlines;
}

}  // namespace tavctl
