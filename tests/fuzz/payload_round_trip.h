// Shared by the payload fuzz targets: what decodes must encode back to the
// same bytes.
#pragma once

#include <cstdlib>
#include <vector>

#include "messages.h"
#include "package_identity.h"  // so are the identity read and its reply
#include "write_offer.h"       // the offer and its reply are payloads too

template <typename Message>
void roundTrip(const std::vector<uint8_t>& payload) {
    Message message;
    if (proto::decode(payload, message) && proto::encode(message) != payload) std::abort();
}
