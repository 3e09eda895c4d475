// Writes a package into a running termsim and ends the write, as a client
// does before the terminal commits: the store tests' one way to commit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client_session.h"
#include "messages.h"
#include "test_fixtures.h"
#include "zq_result.h"

namespace termsim {

// ZQ_OK once the terminal took the write-end command, else the failing result.
inline long commitPackage(TerminalUnderTest& terminal, const std::vector<uint8_t>& package,
                          unsigned timeoutMs) {
    std::string error;
    std::unique_ptr<proto::Link> link = terminal.connect(error);
    if (!link) return ZQ_ERR_LINK;
    proto::client::ClientSession session(*link);
    const long written =
        session.writeData(proto::kDataWavePackage, package.data(),
                          static_cast<uint32_t>(package.size()), 1024, nullptr, timeoutMs, nullptr);
    return written == ZQ_OK ? session.command(proto::kCommandWriteEnd, 0, nullptr, timeoutMs)
                            : written;
}

}  // namespace termsim
