// The library's side of the terminal protocol over one link: requests, replies,
// the windowed package write and the commit check of the write-end command.
// Portable; the library wraps it, the host tests drive it against termsim.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "frame_pump.h"
#include "key_exchange.h"
#include "link.h"
#include "send_plan.h"
#include "window_sender.h"
#include "zq_result.h"

namespace proto {
struct PackageIdentity;
}  // namespace proto

namespace proto::client {

// The wait for the terminal's next answer when a call passes a time-out of 0.
constexpr unsigned kDefaultTimeoutMs = 3000;

// Every call returns ZQ_OK, ZQ_ERR_REFUSED when the terminal answered with
// any other status (the status word goes to `*status`), ZQ_ERR_TIMEOUT,
// ZQ_ERR_LINK, ZQ_ERR_BAD_REPLY or ZQ_ERR_ARGUMENT. A time-out of 0 means
// kDefaultTimeoutMs. Not for use from several threads at once.
class ClientSession {
public:
    explicit ClientSession(Link& link, TraceFn trace = nullptr);
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    // The passphrase of the site's terminal key, for start(). Empty: none.
    void setPassphrase(std::string passphrase);

    // What a session does first on a newly opened link. With a passphrase it
    // proves the key to the terminal and has the terminal prove it back
    // (key_handshake.cpp); without one, or to a terminal that holds no key,
    // it sends nothing more. ZQ_OK, ZQ_ERR_KEY_REFUSED, ZQ_ERR_KEY_LOCKED,
    // ZQ_ERR_KEY_UNPROVEN, or a failure of the exchange.
    long start(unsigned timeoutMs);

    // Whether this connection has proven the key both ways: its commands
    // are then signed (key_exchange.h).
    bool keyProven() const { return keyProven_; }

    // Reads data record `kind` into `out` (up to `capacity` bytes). `*received`
    // gets the byte count, `*status` the terminal's status word; either may be null.
    // `timeoutMs` bounds each wait for the terminal's next answer.
    long readData(uint32_t kind, uint8_t* out, uint32_t capacity, uint32_t* received,
                  uint16_t* status, unsigned timeoutMs);

    // Reads the terminal's committed wave package into `out` in pieces of
    // `blockSize` bytes (clamped like a write's), asking for one piece at a
    // time. `*length` gets the package's length, also when it is larger than
    // `capacity`: then nothing more is read and the result is ZQ_ERR_ARGUMENT.
    // The pieces must agree on the package's length and CRC-32 and the whole
    // must match that CRC-32, else ZQ_ERR_BAD_REPLY. Each piece waits at most
    // `timeoutMs`, and the read ends with ZQ_ERR_READ_BOUND once it falls
    // behind the pace of readBoundMs (read_bound.h). Defined in package_read.cpp.
    long readPackage(uint8_t* out, uint32_t capacity, uint32_t blockSize, uint32_t* length,
                     uint16_t* status, unsigned timeoutMs);

    // Reads the identity of the terminal's committed package (that of the
    // empty package when it holds none) in one request: its length, CRC-32,
    // header and slot digests (package_identity.h). A reply that is not an
    // identity a package can have (the wrong length, a total the header does
    // not add up to, a digest for an absent slot) is ZQ_ERR_BAD_REPLY; a
    // terminal from before the identity read refuses it with bad-request.
    // Defined in identity_read.cpp.
    long readPackageIdentity(PackageIdentity& out, uint16_t* status, unsigned timeoutMs);

    // Writes `length` bytes as data kind `kind` in frames of `blockSize` bytes
    // (kAutoBlockSize: the session's choice, see send_plan.h) with a sliding
    // window that never exceeds what the terminal states in its answer to
    // the begin; lost or damaged frames are resent. The terminal only stages
    // the data: it is committed by the write-end command. A wave package is
    // offered first, so that only the slots the terminal lacks are sent
    // (offered_write.cpp); when the terminal built another package from what
    // it held, the whole package is written once more in the same call.
    long writeData(uint32_t kind, const uint8_t* data, uint32_t length, uint32_t blockSize,
                   uint16_t* status, unsigned timeoutMs, const ProgressFn& progress);

    // Sends command `code` with `argument`. The write-end command carries the
    // length and CRC-32 of the last completed write so that the terminal can
    // check the staged data before it commits.
    long command(uint32_t code, uint32_t argument, uint16_t* status, unsigned timeoutMs);

    // Tells the terminal the link is being closed. Best effort.
    long disconnect(unsigned timeoutMs);

    // Data frames a write keeps unacknowledged at most, below what the
    // terminal allows (0: only the terminal's limit). For the benchmark.
    void setWindowFrames(unsigned frames) { windowFrames_ = frames; }

private:
    long exchange(FrameType type, const std::vector<uint8_t>& payload, unsigned timeoutMs,
                  Frame& reply, uint16_t* status);
    using Clock = std::chrono::steady_clock;

    long awaitReply(FrameType type, uint32_t sequence, Clock::time_point deadline, Frame& reply,
                    uint16_t* status, bool& repeat);
    long statusExchange(FrameType type, const std::vector<uint8_t>& payload, unsigned timeoutMs,
                        uint16_t* status, uint32_t* value = nullptr);

    // Done: the offered write ended, well or not; otherwise the whole
    // package is to be written plainly.
    enum class OfferOutcome { Done, OlderTerminal, SendWhole };
    long writeOffered(const WriteBegin& begin, const uint8_t* data, uint32_t blockSize,
                      uint16_t* status, unsigned timeoutMs, const ProgressFn& progress,
                      OfferOutcome& outcome);
    long writePlain(const WriteBegin& begin, const uint8_t* data, uint32_t blockSize,
                    uint16_t* status, unsigned timeoutMs, const ProgressFn& progress);
    // Sends `bytes` from offset `from` on; the terminal has those before it.
    long sendStream(uint32_t transfer, const WriteBegin& begin, uint32_t windowValue,
                    const uint8_t* bytes, uint32_t length, uint32_t from, uint32_t blockSize,
                    uint16_t* status, unsigned timeoutMs, const ProgressFn& progress);
    long endWrite(uint32_t total, uint16_t* status, unsigned timeoutMs);
    long proveKey(unsigned timeoutMs);
    long answerChallenge(const KeyTranscript& transcript, unsigned timeoutMs);
    std::vector<uint8_t> commandPayload(const CommandRequest& request) const;

    FramePump pump_;  // holds the link and the trace
    unsigned windowFrames_ = 0;
    uint32_t nextSequence_;
    // Set by a device record that states offer features, cleared by one
    // that states none or once the terminal answered an offer as a terminal
    // that knows none: the connection's writes are then plain. Before either,
    // writes offer.
    bool offerWrites_ = true;
    // The length and CRC-32 of the write under way or, once haveStaged_,
    // of the data the terminal has staged.
    uint32_t stagedLength_ = 0;
    uint32_t stagedCrc_ = 0;
    bool haveStaged_ = false;
    // The key: the operator's passphrase, and once proven, the session key
    // that signs this connection's commands and the staged package's
    // SHA-256 that the write-end command names.
    std::string passphrase_;
    bool keyProven_ = false;
    KeyBytes sessionKey_{};
    Sha256Digest stagedDigest_{};
};

}  // namespace proto::client
