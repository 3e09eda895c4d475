// The answer to a request that is a status and a value: its payload, with
// the status put into the request's log entry as the log names it.
#pragma once

#include <cstdint>
#include <vector>

#include "messages.h"
#include "request_log.h"

namespace termsim {

inline std::vector<uint8_t> statusAnswer(LogEntry& entry, proto::Status status,
                                         uint32_t value = 0) {
    entry.status = proto::statusName(static_cast<uint16_t>(status));
    proto::StatusReply reply;
    reply.status = static_cast<uint16_t>(status);
    reply.value = value;
    return proto::encode(reply);
}

}  // namespace termsim
