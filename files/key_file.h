// The file that holds a site's passphrase for its terminals' key, as tavctl
// and termsim take it (--key-file): the first line of the file, without its
// line end. The passphrase is never taken from a command line, where every
// user of the machine can read it; on the host a file that users other than
// its owner may read is refused for the same reason (key_file_posix.cpp).
#pragma once

#include <string>

namespace files {

// Reads the passphrase of `path` (UTF-8) into `passphrase`. False, with
// `error` saying why without a byte of the file, when the file cannot be
// read, may be read by others, is empty, or its first line is longer than
// `mostBytes`.
bool readKeyFile(const std::string& path, size_t mostBytes, std::string& passphrase,
                 std::string& error);

// Platform part: the file's first `most` bytes (fewer when it is shorter).
// False with `error` set when it cannot be read or, on the host, when its
// permissions let anyone but its owner read it, judged on the file opened;
// a Windows file takes its folder's access list, which is left to the site.
bool readKeyFileStart(const std::string& path, size_t most, std::string& bytes, std::string& error);

}  // namespace files
