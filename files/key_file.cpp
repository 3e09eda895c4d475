/*
 * Cuts the passphrase out of the bytes that the platform's readKeyFileStart delivers, then checks
 * its length.
 */
#include "key_file.h"

#include <algorithm>

namespace files {

bool readKeyFile(const std::string& path, size_t mostBytes, std::string& passphrase,
                 std::string& error) {
    passphrase.clear();
    // One byte more than a passphrase and its line end, to see a longer line.
    if (!readKeyFileStart(path, mostBytes + 3, passphrase, error)) return false;
    const size_t lineEnd = passphrase.find('\n');
    // Without a line feed, find gives npos, the largest size_t, so min keeps the whole text.
    passphrase.resize(std::min(lineEnd, passphrase.size()));
    if (!passphrase.empty() && passphrase.back() == '\r') passphrase.pop_back();
    // With mostBytes 8, up to 11 bytes are read: 8 characters and CR LF pass, a ninth character
    // fails here.
    if (passphrase.size() > mostBytes) {
        passphrase.assign(passphrase.size(), '\0');
        passphrase.clear();
        error = "the key file " + path + " holds a line longer than " +
                std::to_string(mostBytes) + " bytes";
        return false;
    }
    if (passphrase.empty()) {
        error = "the key file " + path + " holds no key on its first line";
        return false;
    }
    return true;
}

}  // namespace files
