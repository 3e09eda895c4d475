#include "zq_result.h"

#include "messages.h"

namespace {

struct ResultText {
    long result;
    const char* text;
};

constexpr ResultText kResultTexts[] = {
    {ZQ_OK, "success"},
    {ZQ_ERR_NOT_OPEN, "no open link for this connection"},
    {ZQ_ERR_TIMEOUT, "the terminal did not answer in time"},
    {ZQ_ERR_LINK, "the link could not be opened or broke"},
    {ZQ_ERR_BAD_REPLY, "malformed or out-of-sequence reply"},
    {ZQ_ERR_ARGUMENT, "invalid argument"},
    {ZQ_ERR_REFUSED, "the terminal refused the request"},
    {ZQ_ERR_SETTINGS, "invalid link settings"},
    {ZQ_ERR_BUSY, "a call on this connection is already under way"},
    {ZQ_ERR_RESOLVE, "the host name could not be resolved"},
    {ZQ_ERR_READ_BOUND, "the read fell behind the pace a read must keep"},
    {ZQ_ERR_KEY_NEEDED, "the terminal needs a key"},
    {ZQ_ERR_KEY_REFUSED, "the terminal refused the key"},
    {ZQ_ERR_KEY_LOCKED, "the terminal takes no key for now, after too many wrong ones"},
    {ZQ_ERR_KEY_UNPROVEN, "the terminal could not prove that it holds the key"},
};

}  // namespace

long refusalResult(unsigned status) {
    switch (static_cast<proto::Status>(status)) {
        case proto::Status::KeyNeeded:
            return ZQ_ERR_KEY_NEEDED;
        case proto::Status::KeyRefused:
            return ZQ_ERR_KEY_REFUSED;
        case proto::Status::KeyLocked:
            return ZQ_ERR_KEY_LOCKED;
        default:
            return ZQ_ERR_REFUSED;
    }
}

const char* ZQ_ResultText(long result) {
    for (const ResultText& entry : kResultTexts) {
        if (entry.result == result) return entry.text;
    }
    return "unknown result";
}
