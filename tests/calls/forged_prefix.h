// A peer on the site's network that breaks off an offered write of its own
// with bytes of its choosing: its link hands the terminal, in place of the
// stream's first bytes, a forged prefix whose CRC-32 is the true one's, and
// fails once the prefix is through, so that the terminal keeps it for the
// next write of the same offer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frame.h"
#include "link.h"

namespace forged {

// `prefix` with its bytes from `from` to `to` made silence (0x80) and its
// last four bytes chosen so that its CRC-32 is the original's: CRC-32 is
// linear, so any prefix can be given any CRC-32.
std::vector<uint8_t> silencedWithSameCrc(std::vector<uint8_t> prefix, size_t from, size_t to);

// Sends every frame through `inner`, the data of WriteData frames at stream
// offsets below forged.size() replaced by `forged`; fails, sending nothing
// more, at the first data frame at or past its end, once the terminal has
// acknowledged the whole forged prefix: a link closed with bytes still
// unsent would lose them, and the terminal would keep less than the peer
// handed it.
class ForgingLink : public proto::Link {
public:
    ForgingLink(proto::Link& inner, std::vector<uint8_t> forged);
    bool writeAll(const uint8_t* data, size_t length) override;
    int readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) override;

private:
    // Notes the acknowledgements among bytes read from the terminal.
    void watch(const uint8_t* data, int count);
    // Reads from the terminal until it acknowledged every forged byte, or
    // the link fails, or it stays silent too long.
    void awaitPrefixAcknowledged();

    proto::Link& inner_;
    std::vector<uint8_t> forged_;
    proto::FrameDecoder replies_;
    uint32_t acknowledged_ = 0;  // bytes the terminal holds without a gap
};

}  // namespace forged
