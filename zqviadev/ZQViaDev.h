// Public interface of the device access library ZQViaDev.dll.
//
// One CZQViaDev object owns the link settings (kept in the settings file named
// at construction, section COMM) and the connections opened through it. A
// connection is identified by the index that ZQ_ShowComPropertyDlgWindow(0, ...)
// hands out; it takes a snapshot of the settings at that moment, so settings
// changed later take effect at the next connection.
//
// Every call returns a ZqResult (zq_result.h): ZQ_OK (1) for success, -6
// (ZQ_ERR_REFUSED) when the terminal answered and refused, other negative values
// for local failures. Time-outs are in milliseconds; 0 means
// ZQ_DEFAULT_TIMEOUT_MS. A call ends within its time-out T after the last
// moment the terminal moved it forward, plus a small fixed margin (the time
// the link takes to accept what is sent), whatever else the terminal sends:
//   - FV_ReadDataFromZQ, FV_SendCommandToZQ: within T of the start; repeats
//     of the request after a damaged reply share that T. A package read
//     gives each piece T and ends within its bound (read_bound.h).
//   - FV_WriteDataToZQ: the begin's reply, each acknowledgement of data not
//     acknowledged before and the end-of-data reply each come within T of the
//     one before (the first within T of the start); a terminal that stops
//     acknowledging holds the call at most T after its last acknowledgement.
//   - FV_DisConnect: 1000 ms at most; ZQ_OpenCommPort: ZQ_DEFAULT_TIMEOUT_MS
//     at most for a TCP connection.
// A terminal that answers nothing the call needs, silent or sending stray
// frames, garbage or trickled bytes, gives ZQ_ERR_TIMEOUT.
#pragma once

#include <windows.h>

#include <cstdint>

#include "zq_result.h"

#ifdef ZQVIADEV_BUILD
#define ZQVIADEV_API __declspec(dllexport)
#else
#define ZQVIADEV_API __declspec(dllimport)
#endif

// Data kinds of FV_ReadDataFromZQ / FV_WriteDataToZQ.
enum : long {
    DATA_DEVICE_INFO = 19,   // 48-byte DeviceInfo record, read only
    DATA_WAVE_PACKAGE = 25,  // the wave package: written, and read back as committed
    // Read only: the committed package's identity (WavePackageIdentity), in
    // one round trip, from a terminal that states it answers it: bit 0 of
    // DeviceInfo byte 46.
    DATA_PACKAGE_IDENTITY = 26,
};

// Commands of FV_SendCommandToZQ.
enum : long {
    CMD_WAVE_WRITE_END = 28,  // check and commit the staged package
    CMD_PLAY_WAVE = 29,       // play the committed prompts
    CMD_LINK_STATE = 129,     // argument 0: link opened by the program, 1: about to close
};

// Progress message sent to the window given to FV_WriteDataToZQ:
// wParam = percent (0..100, never decreasing), lParam = 0.
#define WM_WAVE_PROGRESS 0x0500

#define ZQ_DEFAULT_TIMEOUT_MS 3000
#define ZQ_DEFAULT_BLOCK_SIZE 1024
#define ZQ_MIN_BLOCK_SIZE 16
#define ZQ_MAX_BLOCK_SIZE 4096

// The terminal's information record, little-endian, 48 bytes.
#pragma pack(push, 1)
struct DeviceInfo {
    uint16_t hwRevision;    // offset 0
    uint8_t reserved0[10];  // offset 2
    uint16_t hwKind;        // offset 12
    uint8_t reserved1[28];  // offset 14
    uint8_t hwWaveSupport;  // offset 42
    uint8_t reserved2[5];   // offset 43
};
#pragma pack(pop)
static_assert(sizeof(DeviceInfo) == 48, "DeviceInfo is 48 bytes on the wire");

// The identity of the terminal's committed package, little-endian, 218 bytes:
// what a write of that package would name of it, so that a caller can tell
// which package a terminal holds, and what a write would send it, without
// reading the package back. A terminal that holds none answers for the
// empty package: total 18, the CRC-32 of 18 zero bytes, every slot absent.
#pragma pack(push, 1)
struct WavePackageIdentity {
    uint32_t total;      // offset 0: the package's length, its 18-byte header included
    uint32_t crc;        // offset 4: the package's CRC-32
    uint8_t present[6];  // offset 8: the header: 1 for each slot the package holds
    uint16_t length[6];  // offset 14: each slot's block length, 0 for an absent one
    uint8_t sha256[6]
                  [32];  // offset 26: each present slot's block's SHA-256, zeros for an absent one
};
#pragma pack(pop)
static_assert(sizeof(WavePackageIdentity) == 218, "WavePackageIdentity is 218 bytes on the wire");

class ZQVIADEV_API CZQViaDev {
public:
    // Bytes of package data per data frame. Must stay the first member: the
    // program sets it to 512 for terminals that take only small frames.
    // Values outside ZQ_MIN_BLOCK_SIZE..ZQ_MAX_BLOCK_SIZE are clamped at use.
    // Left at ZQ_DEFAULT_BLOCK_SIZE, a write's blocks start there and grow on
    // a clean line up to ZQ_MAX_BLOCK_SIZE when the terminal states its
    // window; any other value is the size of every frame.
    long m_blockSize;

    explicit CZQViaDev(const char* settingsFile);
    ~CZQViaDev();
    CZQViaDev(const CZQViaDev&) = delete;
    CZQViaDev& operator=(const CZQViaDev&) = delete;

    // mode 1: shows the communication settings dialog (modal, owned by the
    //         calling thread's active window) and returns ZQ_OK when saved, 0
    //         when cancelled. OK saves section COMM (Link = tcp or serial, Host,
    //         Port, ComPort, BaudRate) only once every field is valid; the key
    //         Trace (a file that receives a hex trace of every frame) is kept.
    //         The dialog's Key field holds the terminal key's passphrase,
    //         which the key Key keeps protected for the current user (the
    //         system's data protection), never as it is; the dialog never
    //         shows a stored one, and OK keeps it unless the field was
    //         changed (emptied: the key is removed). A Key that does not
    //         unprotect for this user (another user's, damaged) counts as none.
    //         May be called during a transfer: running connections keep the
    //         settings they were opened with.
    // mode 0: shows nothing; allocates a connection with the current settings
    //         (the stored key's passphrase and Trace among them) and returns
    //         its index (1 or more), or ZQ_ERR_BUSY when all connections are
    //         taken. Settings that fail their check make the later
    //         ZQ_OpenCommPort fail with ZQ_ERR_SETTINGS.
    // Any other mode: ZQ_ERR_ARGUMENT. The pointer arguments are unused.
    long ZQ_ShowComPropertyDlgWindow(int mode, long*, long*, long*, char*, long*, long*, long*,
                                     long*);

    // Like mode 0 of ZQ_ShowComPropertyDlgWindow, for a link named by the
    // caller instead of section COMM: "HOST:PORT" (TCP) or "COMn@BAUD" (serial,
    // n 1..256, COM in any case), with the same checks as the settings dialog.
    // Only the keys Trace and Key (the stored key's passphrase) are taken
    // from the settings file. Lets one object reach several terminals at
    // once without touching the settings.
    // Returns the connection index (1 or more), ZQ_ERR_BUSY when all
    // connections are taken, ZQ_ERR_SETTINGS for a link that fails its check.
    long ZQ_TakeConnection(const char* link);

    // Sets the passphrase of the terminal's key that connection `index`
    // proves when it opens, in place of the one the settings hold (the
    // settings dialog's Key); an empty one (or null) proves none. UTF-8, as
    // the dialog stores it and key files hold it; copied, so the caller may
    // wipe its own. ZQ_OK, ZQ_ERR_NOT_OPEN for an
    // unknown index, ZQ_ERR_BUSY while a call on it is under way.
    long ZQ_SetConnectionKey(long index, const char* passphrase);

    // Opens the link of connection `index` (TCP: connect within
    // ZQ_DEFAULT_TIMEOUT_MS). When the connection has a key's passphrase
    // (ZQ_SetConnectionKey or the settings), it then proves the key to the
    // terminal and has the terminal prove it back, each answer within
    // ZQ_DEFAULT_TIMEOUT_MS; a terminal that holds no key is used without.
    // ZQ_OK, also when already open; ZQ_ERR_NOT_OPEN for an unknown index,
    // ZQ_ERR_SETTINGS, ZQ_ERR_RESOLVE (a host name without an IPv4 address),
    // ZQ_ERR_LINK, ZQ_ERR_BUSY; ZQ_ERR_KEY_REFUSED (the terminal holds
    // another key), ZQ_ERR_KEY_LOCKED (it takes no key for now, after too
    // many wrong ones), ZQ_ERR_KEY_UNPROVEN (the peer could not prove the
    // key: not the terminal), the link closed again after each of these.
    // A terminal that holds a key refuses writes, commands and package
    // reads of a connection without it: ZQ_ERR_KEY_NEEDED.
    long ZQ_OpenCommPort(long index);

    // Reads data record `kind` into `buffer` (`length` bytes). `reserved` must be 0.
    // `*status` gets the terminal's status word, `*count` the byte count received;
    // either pointer may be null, and `hwnd` is unused.
    // ZQ_ERR_NOT_OPEN (unknown index or link not open), ZQ_ERR_BUSY (a call on
    // this connection is under way), ZQ_ERR_ARGUMENT, ZQ_ERR_TIMEOUT,
    // ZQ_ERR_LINK, ZQ_ERR_BAD_REPLY, ZQ_ERR_REFUSED.
    // DATA_WAVE_PACKAGE reads the terminal's committed package (an 18-byte
    // package of six absent slots when it holds none) in pieces of m_blockSize
    // bytes; `*count` gets the package's length. A buffer shorter than the
    // package gives ZQ_ERR_ARGUMENT with that length in `*count` and nothing
    // copied. A terminal that cannot send its package back answers
    // bad-request (2): ZQ_ERR_REFUSED. Each piece waits at most `timeoutMs`;
    // the read gives ZQ_ERR_READ_BOUND once it falls behind the time-out
    // plus twice its frames' time so far on the line (read_bound.h).
    // DATA_PACKAGE_IDENTITY reads the committed package's identity into a
    // buffer of at least sizeof(WavePackageIdentity) bytes (else
    // ZQ_ERR_ARGUMENT, nothing sent) in one request within `timeoutMs`;
    // `*count` gets 218. ZQ_ERR_BAD_REPLY for an answer no package can have
    // (the wrong length, lengths that do not add up to the total, a digest
    // for an absent slot). A terminal from before the identity read (its
    // DeviceInfo byte 46 has bit 0 clear) answers bad-request (2):
    // ZQ_ERR_REFUSED; read DATA_WAVE_PACKAGE from it instead. A terminal
    // that holds a key answers it only on a connection that proved the key.
    long FV_ReadDataFromZQ(long index, long kind, void* buffer, unsigned long length,
                           unsigned long reserved, unsigned short* status, unsigned long* count,
                           unsigned long timeoutMs, HWND hwnd);

    // Writes `length` bytes of data kind `kind`. For DATA_WAVE_PACKAGE `length`
    // is the package's data total T and the buffer holds the whole package of
    // T + 18 bytes, all of which are sent (ZQ_ERR_ARGUMENT when the header's six
    // lengths do not add up to T). Frames carry m_blockSize bytes (see there).
    // Reports progress to `hwnd` if given: WM_WAVE_PROGRESS with every whole
    // percent from 0 on, 100 once the terminal has taken the whole write. The
    // window's handler may re-enter the library; calls on this connection then
    // get ZQ_ERR_BUSY. `*count` gets the bytes written. Results as for reads.
    long FV_WriteDataToZQ(long index, long kind, void* buffer, unsigned long length,
                          unsigned long reserved, unsigned short* status, unsigned long* count,
                          unsigned long timeoutMs, HWND hwnd);

    // Sends command `code` with `argument`; CMD_WAVE_WRITE_END makes the
    // terminal check the staged package against the last write and commit it.
    // `*status` as for reads; `reserved` is unused. Results as for reads.
    long FV_SendCommandToZQ(long index, long code, unsigned long argument, unsigned short* status,
                            unsigned long* reserved, unsigned long timeoutMs);

    // Tells the terminal (best effort), closes the link of connection `index`
    // and frees the index; an unknown index is ignored. Called while a call on
    // the connection is under way, it takes effect when that call returns.
    void FV_DisConnect(long index);

private:
    long readWavePackage(long index, void* buffer, unsigned long length, unsigned short* status,
                         unsigned long* count, unsigned long timeoutMs);

    struct Impl;
    Impl* m_impl;
};
