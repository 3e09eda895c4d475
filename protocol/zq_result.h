// Result codes of the device access library. Every call of CZQViaDev returns one
// of these; the protocol session that the library is built on uses the same
// values, so a result travels unchanged from the wire to the program.
#pragma once

enum ZqResult : long {
    ZQ_OK = 1,                // success
    ZQ_ERR_NOT_OPEN = -1,     // no open link for this connection index
    ZQ_ERR_TIMEOUT = -2,      // the terminal did not answer within the time-out
    ZQ_ERR_LINK = -3,         // the link could not be opened, or it broke
    ZQ_ERR_BAD_REPLY = -4,    // the reply was malformed, out of sequence or of the wrong kind
    ZQ_ERR_ARGUMENT = -5,     // the caller's arguments are invalid
    ZQ_ERR_REFUSED = -6,      // the terminal answered and refused the request
    ZQ_ERR_SETTINGS = -7,     // the link settings are invalid
    ZQ_ERR_BUSY = -8,         // a call on this connection is already under way (re-entry)
    ZQ_ERR_RESOLVE = -9,      // the host name has no IPv4 address (or none came in time)
    ZQ_ERR_READ_BOUND = -10,  // a package read fell behind its pace (read_bound.h)
    // The terminal holds a key: it was not given, it was not the terminal's,
    // too many wrong ones were tried of late, or the terminal could not
    // prove that it holds the key given (a peer posing as the terminal).
    ZQ_ERR_KEY_NEEDED = -11,
    ZQ_ERR_KEY_REFUSED = -12,
    ZQ_ERR_KEY_LOCKED = -13,
    ZQ_ERR_KEY_UNPROVEN = -14,
};

// What a terminal's refusal with status word `status` returns: the key's
// own results for its statuses (key-needed 7, key-refused 8, key-locked 9),
// ZQ_ERR_REFUSED for every other.
long refusalResult(unsigned status);

// A short English text for any result code, for traces and test output.
const char* ZQ_ResultText(long result);
