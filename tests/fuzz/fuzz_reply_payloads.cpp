// Every reply payload decoder on any bytes; what decodes must encode back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "payload_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> payload(data, data + size);
    roundTrip<proto::StatusReply>(payload);
    // A begin reply's value states the terminal's window: what decodes as
    // one must encode back to the same value.
    proto::StatusReply begin;
    proto::ReceiveWindow window;
    if (proto::decode(payload, begin) &&
        proto::decodeWindow(begin.value, window) == proto::WindowValue::Stated &&
        proto::encodeWindow(window) != begin.value) {
        std::abort();
    }
    roundTrip<proto::ReadReply>(payload);
    roundTrip<proto::DataAck>(payload);
    roundTrip<proto::OfferReply>(payload);
    // An identity decodes only when a package can have it.
    roundTrip<proto::IdentityReadReply>(payload);
    return 0;
}
