// What opening any link gives, the one shape every link's open returns:
// ZQ_OK and the link, or the library's result code for the failure
// (ZQ_ERR_RESOLVE, ZQ_ERR_LINK) and a line that says why, for a person.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "zq_result.h"

namespace links {

template <typename L>
struct Opened {
    long result = ZQ_ERR_LINK;
    std::unique_ptr<L> link;  // set exactly when result is ZQ_OK
    std::string error;        // empty when result is ZQ_OK

    Opened() = default;
    Opened(long failure, std::string why) : result(failure), error(std::move(why)) {}
    explicit Opened(std::unique_ptr<L> opened) : result(ZQ_OK), link(std::move(opened)) {}

    // One kind's opening as a general link's (a TcpLink's as a proto::Link's).
    template <typename Kind>
    Opened(Opened<Kind>&& kind)
        : result(kind.result), link(std::move(kind.link)), error(std::move(kind.error)) {}
};

}  // namespace links
