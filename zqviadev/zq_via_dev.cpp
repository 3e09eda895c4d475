// CZQViaDev: the library's entry points. Each call finds its connection,
// guards it against re-entry from the program's window procedure, and hands
// the work to the library's call rules (library_calls.h) on the connection's
// protocol session.
#include <cstddef>
#include <string>
#include <type_traits>

#include "ZQViaDev.h"
#include "call_hold.h"
#include "client_session.h"
#include "connection_table.h"
#include "key_crypto.h"
#include "library_calls.h"
#include "link_address.h"
#include "link_settings.h"
#include "messages.h"
#include "package_identity.h"
#include "percents_beside.h"
#include "settings_dialog.h"
#include "wave_progress.h"

namespace {

// The program writes the block size through the object's first 32-bit word,
// so the class must keep the layout of this mirror.
struct LayoutMirror {
    long m_blockSize;
    void* m_impl;
};
static_assert(std::is_standard_layout<LayoutMirror>::value, "the mirror has a defined layout");
static_assert(offsetof(LayoutMirror, m_blockSize) == 0, "the block size is the first word");
static_assert(sizeof(LayoutMirror) == sizeof(CZQViaDev) &&
                  alignof(LayoutMirror) == alignof(CZQViaDev),
              "CZQViaDev has the mirror's layout");
static_assert(sizeof(long) == 4, "the block size is a 32-bit word");

// The header's numbers are the session's: it applies the time-out default
// and clamps the block size.
static_assert(ZQ_DEFAULT_TIMEOUT_MS == proto::client::kDefaultTimeoutMs, "one default time-out");
static_assert(ZQ_MIN_BLOCK_SIZE == proto::kMinBlockSize, "one smallest block");
static_assert(ZQ_MAX_BLOCK_SIZE == proto::kMaxBlockSize, "one largest block");
static_assert(ZQ_DEFAULT_BLOCK_SIZE == proto::client::kDefaultBlockSize, "one first block");
static_assert(DATA_DEVICE_INFO == proto::kDataDeviceInfo &&
                  DATA_WAVE_PACKAGE == proto::kDataWavePackage &&
                  DATA_PACKAGE_IDENTITY == proto::kDataPackageIdentity,
              "the data kinds are the terminal's");
static_assert(CMD_WAVE_WRITE_END == proto::kCommandWriteEnd &&
                  CMD_PLAY_WAVE == proto::kCommandPlayWave &&
                  CMD_LINK_STATE == proto::kCommandLinkState,
              "the command codes are the terminal's");
static_assert(sizeof(DeviceInfo) == proto::kDeviceRecordSize, "one device record size");
static_assert(sizeof(WavePackageIdentity) == proto::kPackageIdentitySize &&
                  offsetof(WavePackageIdentity, sha256) == 8 + proto::wavepkg::kHeaderSize,
              "the identity is laid out as on the wire");

// A connection on `settings`, whose passphrase is wiped here once the
// connection holds its own copy. Its index, or ZQ_ERR_BUSY.
long addConnection(ConnectionTable& connections, LinkSettings& settings, bool valid) {
    const long index = connections.add(std::make_unique<Connection>(settings, valid));
    proto::wipeSecret(settings.passphrase.data(), settings.passphrase.size());
    return index > 0 ? index : ZQ_ERR_BUSY;
}

}  // namespace

struct CZQViaDev::Impl {
    std::string settingsFile;
    ConnectionTable connections;
};

CZQViaDev::CZQViaDev(const char* settingsFile)
    : m_blockSize(ZQ_DEFAULT_BLOCK_SIZE), m_impl(new Impl) {
    m_impl->settingsFile = settingsFile ? settingsFile : "";
}

CZQViaDev::~CZQViaDev() { delete m_impl; }

long CZQViaDev::ZQ_ShowComPropertyDlgWindow(int mode, long*, long*, long*, char*, long*, long*,
                                            long*, long*) {
    if (mode == 1) return runSettingsDialog(m_impl->settingsFile) ? long{ZQ_OK} : 0L;
    if (mode != 0) return ZQ_ERR_ARGUMENT;
    LinkSettings settings;
    const bool valid =
        parseLinkSettings(loadSettingsText(m_impl->settingsFile), settings) == SettingsField::None;
    settings.passphrase = loadStoredPassphrase(m_impl->settingsFile);
    return addConnection(m_impl->connections, settings, valid);
}

long CZQViaDev::ZQ_TakeConnection(const char* link) {
    // The full word only: a port or rate left out is not the settings' default.
    calls::LinkAddress address;
    if (link == nullptr || !calls::parseLinkAddress(link, calls::AddressForm::Full, address)) {
        return ZQ_ERR_SETTINGS;
    }
    LinkSettings settings = linkSettingsFor(address);
    settings.traceFile = loadTraceFile(m_impl->settingsFile);
    settings.passphrase = loadStoredPassphrase(m_impl->settingsFile);
    return addConnection(m_impl->connections, settings, true);
}

long CZQViaDev::ZQ_SetConnectionKey(long index, const char* passphrase) {
    Connection* connection = m_impl->connections.find(index);
    if (connection == nullptr) return ZQ_ERR_NOT_OPEN;
    if (connection->busy) return ZQ_ERR_BUSY;
    connection->setPassphrase(passphrase ? passphrase : "");
    return ZQ_OK;
}

long CZQViaDev::ZQ_OpenCommPort(long index) {
    Connection* connection = m_impl->connections.find(index);
    if (connection == nullptr) return ZQ_ERR_NOT_OPEN;
    if (connection->busy) return ZQ_ERR_BUSY;
    return connection->open();
}

long CZQViaDev::FV_ReadDataFromZQ(long index, long kind, void* buffer, unsigned long length,
                                  unsigned long reserved, unsigned short* status,
                                  unsigned long* count, unsigned long timeoutMs, HWND) {
    const calls::DataCall call{kind, length, reserved, status, count, timeoutMs};
    const CallHold hold(m_impl->connections, index);
    return calls::LibraryCalls(hold.session(), m_blockSize).readData(call, buffer);
}

// A private member, but exported with the class since the first builds:
// kept so that the DLL's exports stay as they were.
long CZQViaDev::readWavePackage(long index, void* buffer, unsigned long length,
                                unsigned short* status, unsigned long* count,
                                unsigned long timeoutMs) {
    return FV_ReadDataFromZQ(index, DATA_WAVE_PACKAGE, buffer, length, 0, status, count, timeoutMs,
                             nullptr);
}

long CZQViaDev::FV_WriteDataToZQ(long index, long kind, void* buffer, unsigned long length,
                                 unsigned long reserved, unsigned short* status,
                                 unsigned long* count, unsigned long timeoutMs, HWND hwnd) {
    const calls::DataCall call{kind, length, reserved, status, count, timeoutMs};
    WaveProgress progress(hwnd);
    const CallHold hold(m_impl->connections, index);
    const calls::LibraryCalls library(hold.session(), m_blockSize);
    const auto write = [&](calls::PercentSink* percents) {
        return library.writeData(call, buffer, percents);
    };
    // A window repaints at each percent: the link must not wait for it.
    if (hwnd == nullptr) return write(&progress);
    return calls::writeBesideCaller(write, progress);
}

long CZQViaDev::FV_SendCommandToZQ(long index, long code, unsigned long argument,
                                   unsigned short* status, unsigned long*,
                                   unsigned long timeoutMs) {
    const CallHold hold(m_impl->connections, index);
    return calls::LibraryCalls(hold.session(), m_blockSize)
        .sendCommand(code, argument, status, timeoutMs);
}

void CZQViaDev::FV_DisConnect(long index) {
    Connection* connection = m_impl->connections.find(index);
    if (connection == nullptr) return;
    // A call on this connection is under way further up the stack: it must
    // not lose its session under its feet, so it closes on its way out.
    if (connection->busy) {
        connection->closeRequested = true;
        return;
    }
    m_impl->connections.remove(index);
}
