// The terminal key's passphrase as the settings file keeps it (COMM key Key):
// protected for the current user by the system's data protection, with an
// entropy of the library's own, and written as text: "dpapi:" and the
// protected bytes in hex. The passphrase itself is never written.
#pragma once

#include <cstddef>
#include <string>

#include "key_exchange.h"

// The longest stored form taken, in characters.
constexpr size_t kMostStoredKeyChars = 16384;

// The stored form of `passphrase`; empty when it is empty, longer than
// proto::kMostPassphraseBytes, or the system cannot protect it.
std::string protectPassphrase(const std::string& passphrase);

// The passphrase of a value protectPassphrase made for this user. False,
// with `passphrase` empty, for any other value: not of the stored form,
// damaged, or protected for another user or by another program.
bool unprotectPassphrase(const std::string& stored, std::string& passphrase);
