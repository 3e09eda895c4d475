/*
 * Turns byte counts into single percent steps, with reported_ keeping a value from going out
 * twice.
 */
#include "write_percents.h"

namespace calls {
namespace {

constexpr int kBeforeTheEnd = 99;

}  // namespace

void WritePercents::start() { advanceTo(0); }

void WritePercents::acknowledged(uint32_t acked, uint32_t total) {
    if (total == 0) return;
    // Widened because acked * 100 passes 32 bits from about 43 million bytes.
    const uint64_t percent = static_cast<uint64_t>(acked) * 100 / total;
    advanceTo(percent > kBeforeTheEnd ? kBeforeTheEnd : static_cast<int>(percent));
}

void WritePercents::finish() { advanceTo(100); }

void WritePercents::advanceTo(int percent) {
    // reported_ rises before the sink runs, so a re-entrant call carries on with the next percent.
    if (sink_ == nullptr) return;
    while (reported_ < percent) sink_->percent(++reported_);
}

}  // namespace calls
