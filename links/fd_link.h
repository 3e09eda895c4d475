// proto::Link over a POSIX descriptor it owns: what the TCP and serial links
// have in common once their descriptor is open. They differ only in how
// they open it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link.h"

namespace termsim {

class FdLink : public proto::Link {
public:
    ~FdLink() override;
    FdLink(const FdLink&) = delete;
    FdLink& operator=(const FdLink&) = delete;

    bool writeAll(const uint8_t* data, size_t length) override;
    int readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) override;

protected:
    explicit FdLink(int fd) : fd_(fd) {}

private:
    int fd_;
};

}  // namespace termsim
