// Wave packages made by the tests: a well-formed header and sample bytes in a
// pattern that depends on a seed, for the host tests and under Wine alike.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace fixture {

// A package with the given block lengths (0: absent slot).
std::vector<uint8_t> makePackage(const std::array<uint16_t, 6>& lengths, uint32_t seed = 0);

}  // namespace fixture
