// Every request payload decoder on any bytes; what decodes must encode back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "messages.h"

namespace {

template <typename Message>
void roundTrip(const std::vector<uint8_t>& payload) {
    Message message;
    if (proto::decode(payload, message) && proto::encode(message) != payload) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> payload(data, data + size);
    roundTrip<proto::ReadRequest>(payload);
    roundTrip<proto::WriteBegin>(payload);
    roundTrip<proto::WriteData>(payload);
    roundTrip<proto::WriteEnd>(payload);
    roundTrip<proto::CommandRequest>(payload);
    return 0;
}
