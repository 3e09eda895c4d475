// The terminal's side of the protocol: answers requests, stages a write and
// commits it on a verified write-end command, plays the committed prompts,
// and applies the configured faults. No descriptors: the server feeds it
// frames and sends what it puts in the outbox. Its one clock is the time it
// keeps a broken write for (kept_write.h).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "frame.h"
#include "kept_write.h"
#include "key_guard.h"
#include "messages.h"
#include "options.h"
#include "package_identity.h"
#include "player.h"
#include "request_log.h"
#include "store.h"
#include "wave_package.h"
#include "write_offer.h"

namespace termsim {

// Encoded reply frames, in the order they are to be sent.
using Outbox = std::vector<std::vector<uint8_t>>;

enum class LinkAction { Keep, CloseAfterReplies, CloseNow };

class Terminal {
public:
    Terminal(const DeviceIdentity& device, const Faults& faults, Store& store, RequestLog& log,
             const Player& player, std::vector<uint8_t> committed);

    // A new client: forget the previous client's requests.
    void onConnected();
    // The link closed: a write that has not been committed is dropped.
    void onDisconnected();

    LinkAction onFrame(const proto::Frame& frame, Outbox& out);
    // A damaged, oversize or cut-short frame arrived.
    void onDamagedFrame(Outbox& out);
    void onUnknownFrame(const proto::Frame& frame, Outbox& out);
    // A reply frame from the outbox has gone out on the link: from now on the
    // client may have seen it.
    void onReplySent(const std::vector<uint8_t>& frame);

    const std::vector<uint8_t>& committed() const { return committed_; }

private:
    struct Staging {
        bool active = false;
        bool ended = false;
        uint32_t kind = 0;
        uint32_t total = 0;
        uint32_t blockSize = 0;
        uint32_t sequence = 0;
        // The window this write was begun under; with a stated one, data
        // frames may carry any number of bytes up to kMaxBlockSize.
        proto::ReceiveWindow window;
        bool anyBlockSize = false;
        uint64_t received = 0;
        uint32_t firstMissing = 0;  // the first byte not yet received
        // An offered write receives only the parts of the package the
        // terminal does not hold; `total` and `data` are then those parts
        // back to back until end of data builds the package from both.
        bool offered = false;
        uint8_t held = 0;
        uint32_t heldBytes = 0;
        // A compressed stream arrives as zlib_stream.h has it: `total` is
        // then the most it may take, and streamLength what it inflates to.
        bool compressed = false;
        uint32_t streamLength = 0;
        // Coded part by part (part_coding.h): `total` is then the pieces'
        // bound, and `parts` the lengths they decode to.
        bool partCoded = false;
        std::vector<uint32_t> parts;
        // What makes the stream this one, for a write that may be resumed
        // (empty: it may not), and the bytes of it resumed from the last.
        std::vector<uint8_t> resumeKey;
        uint32_t resumed = 0;
        uint32_t packageTotal = 0;
        uint32_t packageCrc = 0;
        proto::wavepkg::Header header;
        proto::SlotDigests digests{};  // the offer's, which the package built must have
        std::vector<uint8_t> data;
        std::vector<bool> have;      // per byte
        std::set<uint32_t> damaged;  // offsets of blocks the data fault has hit
        // Blocks received whose acknowledgement has not gone out yet (offset,
        // length): the client cannot have seen them answered, so they are
        // still in flight for it.
        std::map<uint32_t, uint32_t> unanswered;
        uint64_t unansweredBytes = 0;
    };

    LinkAction onRequest(const proto::Frame& frame, Outbox& out);
    LinkAction onData(const proto::Frame& frame, Outbox& out);
    proto::Status checkData(const proto::Frame& frame, const proto::WriteData& data) const;
    std::vector<uint8_t> onRead(const proto::Frame& frame, LogEntry& entry);
    std::vector<uint8_t> onBlockRead(const proto::BlockReadRequest& request, LogEntry& entry);
    std::vector<uint8_t> onIdentityRead(const proto::IdentityReadRequest& request, LogEntry& entry);
    std::vector<uint8_t> onBegin(const proto::Frame& frame, LogEntry& entry);
    std::vector<uint8_t> onEnd(const proto::Frame& frame, LogEntry& entry);
    void stageBegin(const proto::Frame& frame, const proto::WriteBegin& request);
    proto::OfferReply stageOffer(const proto::WriteOffer& offer, uint32_t window);
    uint32_t resumeKept(const proto::WriteOffer& offer, const proto::OfferReply& reply);
    void restoreReceived(const std::vector<uint8_t>& kept);
    uint8_t heldParts(const proto::WriteOffer& offer) const;
    std::vector<uint8_t> committedPart(uint8_t heldBit, uint32_t length) const;
    bool buildOfferedPackage();
    bool allDataArrived() const;
    bool inflateReceived();
    bool isOfferedPackage(const std::vector<uint8_t>& package) const;
    std::vector<uint8_t> onCommand(const proto::Frame& frame, LogEntry& entry);
    std::vector<uint8_t> onDisconnect(const proto::Frame& frame, LogEntry& entry);
    std::vector<uint8_t> onKeyHello(const proto::Frame& frame, LogEntry& entry);
    std::vector<uint8_t> onKeyProof(const proto::Frame& frame, LogEntry& entry);
    // The request needs a connection that proved the key, and this one has not.
    bool lacksKey() const { return key_.required() && !key_.proven(); }
    proto::Status commitStaged(const proto::CommandRequest& request,
                               const proto::Sha256Digest* digest);

    // Counts the request, then tells whether the faults refuse it.
    bool refuses(const char* op, uint32_t code);
    // Whether the request last counted is one the faults leave unanswered.
    bool mutesCounted() const;
    LogEntry describe(const proto::Frame& frame) const;
    void abandonWrite();
    uint32_t contiguousBytes() const { return staging_.firstMissing; }
    void storeBlock(const proto::WriteData& data);
    bool holdInFlight(const proto::WriteData& data);
    void refuseExceededWindow();
    void logStagedWrite(const char* status);
    void describeStaged(LogEntry& entry) const;
    bool damageThisFrame(uint32_t offset);
    std::vector<uint8_t> deviceRecord() const;
    void send(std::vector<uint8_t> frame, Outbox& out);
    void sendNotice(uint32_t sequence, proto::Status status, Outbox& out);

    DeviceIdentity device_;
    Faults faults_;
    // Requests by op and kind or code, for refusals of the Nth one.
    std::map<std::pair<std::string, uint32_t>, unsigned> requestsSeen_;
    // The request being handled, as counted: op ("" before it is), code, Nth.
    std::tuple<std::string, uint32_t, unsigned> counted_;
    Store& store_;
    RequestLog& log_;
    const Player& player_;
    std::vector<uint8_t> committed_;
    Staging staging_;
    KeptWrite kept_;
    KeyGuard key_;
    uint64_t dataFrames_ = 0;
    uint64_t replies_ = 0;
    // The last request answered and its reply, sent again when the client
    // repeats the request after losing the reply.
    bool haveLast_ = false;
    proto::FrameType lastType_ = proto::FrameType::ReadRequest;
    uint32_t lastSequence_ = 0;
    std::vector<uint8_t> lastReply_;
    bool lastMuted_ = false;  // the reply is never sent (--mute)
};

}  // namespace termsim
