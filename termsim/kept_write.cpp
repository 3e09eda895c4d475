/*
 * Holds the received bytes of one broken write until a take with the same key collects them in
 * time; any take empties the store.
 */
#include "kept_write.h"

#include <utility>

namespace termsim {

void KeptWrite::keep(std::vector<uint8_t> key, std::vector<uint8_t> received,
                     Clock::time_point now) {
    // A write that broke before receiving anything leaves the one kept earlier in place.
    if (keepFor_.count() == 0 || received.empty()) return;
    key_ = std::move(key);
    received_ = std::move(received);
    keptAt_ = now;
}

std::vector<uint8_t> KeptWrite::take(const std::vector<uint8_t>& key, Clock::time_point now) {
    std::vector<uint8_t> received = std::move(received_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    received_.clear();
    const bool same = !received.empty() && key == key_ && now - keptAt_ <= keepFor_;
    key_.clear();
    return same ? received : std::vector<uint8_t>();
}

}  // namespace termsim
