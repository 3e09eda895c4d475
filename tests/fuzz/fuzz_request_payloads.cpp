// Every request payload decoder on any bytes; what decodes must encode back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "payload_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> payload(data, data + size);
    roundTrip<proto::ReadRequest>(payload);
    roundTrip<proto::WriteBegin>(payload);
    roundTrip<proto::WriteOffer>(payload);
    roundTrip<proto::WriteData>(payload);
    roundTrip<proto::WriteEnd>(payload);
    roundTrip<proto::CommandRequest>(payload);
    roundTrip<proto::IdentityReadRequest>(payload);
    return 0;
}
