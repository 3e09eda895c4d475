// The file-system steps of the store, per platform (file_ops_posix.cpp,
// file_ops_win.cpp). None of them follows a link: the store folder may hold
// names planted by someone else, and termsim must never write, read or
// remove anything outside it through one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace files {

// What a name in a folder is, the name itself looked at (a link is a Link,
// whatever it points to). Other: a device, a pipe, a socket.
enum class EntryKind { Missing, File, Directory, Link, Other };

struct DirectoryEntry {
    std::string name;
    EntryKind kind = EntryKind::Other;
};

EntryKind entryKind(const std::string& path);

// The entries of `directory`, without "." and "..".
bool listDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries,
                   std::string& error);

// Creates the folder `path` if it is not there yet; fails when the name is
// taken by anything but a folder.
bool makeDirectory(const std::string& path, std::string& error);

// Reads the regular file `path` whole.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes `bytes` to a new file `path` and waits until they are on disk. A
// file or link already there is removed first, and the file is created
// exclusively, so that a link planted meanwhile fails the write instead of
// being followed.
bool writeDurably(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Puts `from` in place of `to` in one step, whether or not `to` exists (a
// link at `to` is replaced, not followed).
bool replaceFile(const std::string& from, const std::string& to, std::string& error);

// Writes `bytes` durably to `path` + `temporarySuffix`, then puts that file
// in place of `path`: whatever happens, `path` holds its old bytes or all of
// the new ones. A temporary left by a failed step is removed.
bool writeBesideThenRename(const std::string& path, const std::vector<uint8_t>& bytes,
                           const std::string& temporarySuffix, std::string& error);

// Gives the folder `from` the name `to`, which must not be taken, in one step.
bool renameFolder(const std::string& from, const std::string& to, std::string& error);

// Removes the file or link `path`; true also when it was not there.
bool removeFile(const std::string& path, std::string& error);

// Removes the empty folder `path`.
bool removeEmptyDirectory(const std::string& path, std::string& error);

// The platform's separator between a folder and a name in it.
extern const char kPathSeparator;

// Removes `path` whatever it is, a folder with everything in it; links
// inside are removed, never followed.
bool removeTree(const std::string& path, std::string& error);

// Makes renames in `directory` durable, where the platform needs asking.
void syncDirectory(const std::string& directory);

// Opens `path` for appending in binary, creating it if needed; null (and
// `error`) when it cannot, or when `path` is a link.
FILE* openForAppend(const std::string& path, std::string& error);

}  // namespace files
