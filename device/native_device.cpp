#include "native_device.h"

#include <algorithm>

#include "client_session.h"
#include "messages.h"
#include "serial_link.h"
#include "tcp_link.h"
#include "wave_package.h"

namespace device {
namespace {

// The one connection index an object hands out.
constexpr long kConnectionIndex = 1;

// Bytes per data frame until told otherwise, as the library object starts.
constexpr long kDefaultBlockSize = 1024;

// The disconnect is a courtesy to the terminal, as in the library.
constexpr unsigned kDisconnectTimeoutMs = 1000;

// The package's bytes on the wire for the data total T the caller passes, or
// 0 when the header's six lengths do not add up to T.
uint32_t packageBytes(const uint8_t* package, unsigned long dataTotal) {
    if (dataTotal > wavepkg::kMaxPackage - wavepkg::kHeaderSize) return 0;
    if (wavepkg::dataTotal(wavepkg::decodeHeader(package)) != dataTotal) return 0;
    return static_cast<uint32_t>(dataTotal) + wavepkg::kHeaderSize;
}

// Whole percents as the terminal acknowledges bytes: 0 before the first,
// at most 99 until the write is through, then 100.
class PercentReporter {
public:
    explicit PercentReporter(const PercentFn& report) : report_(report) {}
    void advanceTo(int percent) {
        if (!report_ || percent <= reported_) return;
        reported_ = percent;
        report_(percent);
    }
    void acknowledged(uint32_t acked, uint32_t total) {
        if (total == 0) return;
        const uint64_t percent = static_cast<uint64_t>(acked) * 100 / total;
        advanceTo(static_cast<int>(std::min<uint64_t>(percent, 99)));
    }

private:
    const PercentFn& report_;
    int reported_ = -1;
};

}  // namespace

NativeDevice::NativeDevice(const std::string& address)
    : addressValid_(parseLinkAddress(address, address_)), blockSize_(kDefaultBlockSize) {}

NativeDevice::NativeDevice(const LinkAddress& address)
    : address_(address), addressValid_(true), blockSize_(kDefaultBlockSize) {}

NativeDevice::~NativeDevice() { closeLink(); }

long NativeDevice::takeConnection() {
    closeLink();
    index_ = kConnectionIndex;
    return index_;
}

long NativeDevice::openPort(long index) {
    if (index_ == 0 || index != index_) return ZQ_ERR_NOT_OPEN;
    if (session_) return ZQ_OK;
    if (!addressValid_) return ZQ_ERR_SETTINGS;
    if (address_.kind == LinkAddress::Kind::Tcp) {
        std::unique_ptr<links::TcpLink> tcp;
        const long connected =
            links::TcpLink::connect(address_.host, address_.port, proto::kDefaultTimeoutMs, tcp);
        if (connected != ZQ_OK) return connected;
        link_ = std::move(tcp);
    } else {
        std::string error;
        link_ = links::SerialLink::open(address_.path, address_.baud, error);
    }
    if (!link_) return ZQ_ERR_LINK;
    session_ = std::make_unique<proto::ClientSession>(*link_);
    return ZQ_OK;
}

long NativeDevice::readDeviceInfo(long index, DeviceRecord& record, unsigned long* count,
                                  uint16_t* status) {
    if (count) *count = 0;
    proto::ClientSession* open = session(index);
    if (open == nullptr) return ZQ_ERR_NOT_OPEN;
    uint32_t received = 0;
    const long result = open->readData(proto::kDataDeviceInfo, record.bytes, sizeof record.bytes,
                                       &received, status, 0);
    if (count) *count = received;
    return result;
}

long NativeDevice::writePackage(long index, const uint8_t* package, unsigned long dataTotal,
                                unsigned long timeout, const PercentFn& progress) {
    if (package == nullptr) return ZQ_ERR_ARGUMENT;
    const uint32_t bytes = packageBytes(package, dataTotal);
    if (bytes == 0) return ZQ_ERR_ARGUMENT;
    proto::ClientSession* open = session(index);
    if (open == nullptr) return ZQ_ERR_NOT_OPEN;
    PercentReporter percents(progress);
    percents.advanceTo(0);
    uint16_t status = 0;
    const long result = open->writeData(
        proto::kDataWavePackage, package, bytes, proto::requestedBlockSize(blockSize_), &status,
        static_cast<unsigned>(timeout),
        [&percents](uint32_t acked, uint32_t total) { percents.acknowledged(acked, total); });
    if (result == ZQ_OK) percents.advanceTo(100);
    return result;
}

// The package comes back in pieces of the block size, as the library reads it.
long NativeDevice::readPackage(long index, uint8_t* buffer, unsigned long length,
                               unsigned long* count, uint16_t* status, unsigned long timeout) {
    if (count) *count = 0;
    if (buffer == nullptr && length > 0) return ZQ_ERR_ARGUMENT;
    proto::ClientSession* open = session(index);
    if (open == nullptr) return ZQ_ERR_NOT_OPEN;
    uint32_t packageLength = 0;
    const long result = open->readPackage(buffer, static_cast<uint32_t>(length),
                                          static_cast<uint32_t>(std::max(blockSize_, 0L)),
                                          &packageLength, status, static_cast<unsigned>(timeout));
    if (count) *count = packageLength;
    return result;
}

long NativeDevice::sendCommand(long index, long code, unsigned long argument,
                               unsigned long timeout) {
    if (code < 0) return ZQ_ERR_ARGUMENT;
    proto::ClientSession* open = session(index);
    if (open == nullptr) return ZQ_ERR_NOT_OPEN;
    uint16_t status = 0;
    return open->command(static_cast<uint32_t>(code), static_cast<uint32_t>(argument), &status,
                         static_cast<unsigned>(timeout));
}

void NativeDevice::disconnect(long index) {
    if (index_ == 0 || index != index_) return;
    closeLink();
}

proto::ClientSession* NativeDevice::session(long index) const {
    return index_ != 0 && index == index_ ? session_.get() : nullptr;
}

// The session goes before the link it runs on.
void NativeDevice::closeLink() {
    if (session_) session_->disconnect(kDisconnectTimeoutMs);
    session_.reset();
    link_.reset();
    index_ = 0;
}

}  // namespace device
