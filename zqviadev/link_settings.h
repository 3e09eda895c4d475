// The library's link settings: kept in section COMM of the settings file named
// at construction, read as texts, checked field by field, written back only by
// the settings dialog. The terminal key's passphrase is kept there too (key
// Key), only in its protected form (protected_key.h).
#pragma once

#include <string>

#include "link_address.h"

struct LinkSettings {
    calls::LinkKind kind = calls::LinkKind::Tcp;
    std::string host = "127.0.0.1";
    long port = calls::kDefaultTcpPort;
    long comPort = 1;
    long baudRate = calls::kDefaultBaud;
    std::string traceFile;  // empty: no trace
    // The passphrase of the terminals' key (empty: none), for the
    // connection's handshake. Never written to the file or a trace as it is.
    std::string passphrase;
};

// The settings as the file (or the dialog) holds them, before any check.
struct LinkSettingsText {
    std::string link;
    std::string host;
    std::string port;
    std::string comPort;
    std::string baudRate;
    std::string traceFile;
};

// The first field that failed its check, None when all passed.
enum class SettingsField { None, Link, Host, Port, ComPort, BaudRate };

// Reads section COMM; a key the file lacks gets its default. A bare file name
// lives in the Windows directory, as the profile calls place it.
LinkSettingsText loadSettingsText(const std::string& settingsFile);

// Checks every field and fills `out` when all pass.
SettingsField parseLinkSettings(const LinkSettingsText& text, LinkSettings& out);

// The key Trace alone, trimmed; empty when absent.
std::string loadTraceFile(const std::string& settingsFile);

// The settings of a link written as one word (link_address.h), which passed
// the same checks as parseLinkSettings; the trace file is left empty.
LinkSettings linkSettingsFor(const calls::LinkAddress& address);

// Where the settings reach the terminal, as the links take it: a serial
// line is the port COMn.
calls::LinkAddress linkAddressOf(const LinkSettings& settings);

// Writes the link keys of section COMM; any other key (Trace, Key) is left alone.
void saveLinkSettings(const std::string& settingsFile, const LinkSettings& settings);

// The passphrase that the key Key keeps; empty when there is none or when
// it does not unprotect for this user (another user's, damaged). The caller
// wipes it once used (proto::wipeSecret).
std::string loadStoredPassphrase(const std::string& settingsFile);

// Keeps `passphrase` in the key Key, protected for the current user; an
// empty one removes the key. False, with the file as it was, when the
// system cannot protect it.
bool saveStoredPassphrase(const std::string& settingsFile, const std::string& passphrase);

// "tcp" or "serial", as the Link key holds it.
const char* linkKindName(calls::LinkKind kind);

// Reads a Link key's text, case and surrounding blanks aside; false, with
// `out` untouched, when it names no link.
bool parseLinkKind(const std::string& text, calls::LinkKind& out);
