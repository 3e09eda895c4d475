// What a write of a package would send a terminal that holds another one:
// the write offer's own rule (package_identity.h, write_offer.h) applied to
// the identity the terminal named, before anything is sent. The dry run and
// status show it; a write reports by it what went over the line, and a
// terminal that already held the package as unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package_identity.h"

namespace tavctl {

struct WritePlan {
    // The slots whose prompt the write changes: sent, or taken away.
    std::vector<int> differing;
    uint64_t packageBytes = 0;
    uint64_t heldBytes = 0;    // of the package, the parts the terminal holds already
    uint64_t streamBytes = 0;  // the parts it lacks
    uint64_t lineBytes = 0;    // what goes over the line: those, coded as it takes them
    // It holds the package byte for byte: the same length, CRC-32, header
    // and slot digests.
    bool unchanged = false;
};

// The plan of writing `package` (well formed) to a terminal that holds
// `held` and states `offerFeatures` in its device record (0: it takes no
// offer, and gets the whole package as it is).
WritePlan planWrite(const proto::PackageIdentity& held, const std::vector<uint8_t>& package,
                    uint16_t offerFeatures);

// What of the plan's line bytes had gone when the write reported `percent`:
// its percents count the held parts as written from the start. Without a
// plan, that share of the package.
uint64_t lineBytesAt(const WritePlan* plan, uint64_t packageBytes, int percent);

// "FP Error, Card Error", "no prompt" when none differs.
std::string differingText(const WritePlan& plan);

// "12.3 kB", "950 bytes".
std::string byteText(uint64_t bytes);

// "12.3 kB, about 1.1 s on its line".
std::string lineText(const WritePlan& plan, double lineSeconds);

// "a write sends 12.3 kB, about 1.1 s on its line".
std::string sendText(const WritePlan& plan, double lineSeconds);

}  // namespace tavctl
