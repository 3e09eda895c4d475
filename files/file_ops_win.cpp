/*
 * Carries out the file operations with Win32's wide calls. Paths go in through wide(), and names
 * and system messages come back through utf8Text, so callers deal only in UTF-8. Most failures are
 * worded by failure() from GetLastError, which must be read before another system call replaces
 * it. Lasting writes rest on flushing a file before it is closed and on write-through moves, which
 * leaves syncDirectory nothing to do.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "file_ops.h"
#include "utf8_path.h"

namespace files {
namespace {

// Every name goes to the system as UTF-16 (utf8_path.h).
std::wstring wide(const std::string& path) { return utf8Path(path).native(); }

std::string systemMessage(DWORD code) {
    wchar_t text[256] = {};
    // Inserts are ignored because no arguments are passed for placeholders such as %1 in a
    // message.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, 256, nullptr);
    std::string message = utf8Text(std::filesystem::path(std::wstring(text, length)));
    // System messages end in a full stop and a line break; "Access is denied.\r\n" becomes "Access
    // is denied", fit to end an error text.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    // A code without a message gives length 0 and so an empty text; code 12345 would then read
    // "error 12345".
    return message.empty() ? "error " + std::to_string(code) : message;
}

std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + systemMessage(GetLastError());
}

// The first code means the last name is missing, the second that a folder on the way to it is.
bool notThere(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// A reparse point (a symbolic link or a junction) counts as a link, whatever
// it points to.
EntryKind kindOf(DWORD attributes) {
    // Must come first: a link to a folder carries the directory attribute as well and would
    // otherwise be reported as a plain folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
    return EntryKind::File;
}

bool writeAll(HANDLE file, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a 32-bit count, so the size is capped at 1 MiB before the cast; 2.5 MiB
        // goes out as 1, 1 and 0.5 MiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        // A success that wrote nothing is treated as failure, or the loop might not end.
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

EntryKind entryKind(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a missing name or parent gives Missing; a refusal such as access denied gives
        // Other, so the name is not taken for free.
        return notThere(GetLastError()) ? EntryKind::Missing : EntryKind::Other;
    }
    return kindOf(attributes);
}

bool listDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries,
                   std::string& error) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide(directory + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        error = failure("cannot read", directory);
        return false;
    }
    entries.clear();
    // FindFirstFileW has already filled `found`, so the body must run before the next entry is
    // fetched.
    do {
        const std::string name = utf8Text(std::filesystem::path(found.cFileName));
        // The kind comes from the attributes the search returned, without a second query for each
        // name.
        if (name != "." && name != "..") entries.push_back({name, kindOf(found.dwFileAttributes)});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool makeDirectory(const std::string& path, std::string& error) {
    if (CreateDirectoryW(wide(path).c_str(), nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        error = failure("cannot create store", path);
        return false;
    }
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    // The name may belong to a file, so the attribute decides. A link to a folder carries it too
    // and is accepted.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return true;
    }
    error = "store " + path + " is not a folder";
    return false;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    // Sharing only reads makes the open fail while someone has the file open for writing, and
    // keeps writers out until the handle closes. The reparse flag opens a link itself, not its
    // target.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = failure("cannot read", path);
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    DWORD got = 0;
    bool ok = true;
    // At the end of the file ReadFile succeeds with 0 bytes, so `ok` stays true; a real error
    // makes it false and stops the loop as well.
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (!ok) error = failure("cannot read", path);
    CloseHandle(file);
    return ok;
}

// CREATE_NEW fails on any name already there, a link included, so nothing
// planted after the removal is followed.
bool writeDurably(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The old content is lost here, even if creating or writing the new file then fails.
    if (!removeFile(path, error)) return false;
    // Share mode 0 keeps others from opening the file until it is closed.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = failure("cannot create", path);
        return false;
    }
    // The flush runs only when all bytes were written, and the error text is made before
    // CloseHandle can change the last error.
    const bool synced = writeAll(file, bytes) && FlushFileBuffers(file);
    if (!synced) error = failure("cannot write", path);
    CloseHandle(file);
    return synced;
}

// Write-through: the rename is on disk when this returns, so the directory
// needs no sync of its own.
bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
    // Copying is not allowed by these flags, so a move to another volume fails.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    error = failure("cannot write", to);
    return false;
}

// Fails while a file in the folder is open elsewhere (a prompt in a player),
// and the folder then keeps its name.
bool renameFolder(const std::string& from, const std::string& to, std::string& error) {
    // Without MOVEFILE_REPLACE_EXISTING, a name already taken makes the call fail.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    error = failure("cannot rename " + from + " to", to);
    return false;
}

// A link to a folder is removed as a folder; either way the link goes, not
// what it points to.
bool removeFile(const std::string& path, std::string& error) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && notThere(GetLastError())) return true;
    // If the attributes could not be read, this is false and DeleteFileW supplies the error. An
    // ordinary folder also goes to DeleteFileW, which refuses it.
    const bool linkedFolder = attributes != INVALID_FILE_ATTRIBUTES &&
                              (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                              (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (linkedFolder ? RemoveDirectoryW(wide(path).c_str()) : DeleteFileW(wide(path).c_str()))
        return true;
    // The name may have vanished since the attributes were read; that is success too.
    if (notThere(GetLastError())) return true;
    error = failure("cannot remove", path);
    return false;
}

const char kPathSeparator = '\\';

bool removeEmptyDirectory(const std::string& path, std::string& error) {
    if (RemoveDirectoryW(wide(path).c_str())) return true;
    error = failure("cannot remove", path);
    return false;
}

void syncDirectory(const std::string&) {}

FILE* openForAppend(const std::string& path, std::string& error) {
    const HANDLE handle =
        CreateFileW(wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = failure("cannot open", path);
        return nullptr;
    }
    // Ownership moves from handle to descriptor to FILE, so on failure only the outermost owner
    // reached is closed; closing the descriptor also closes the handle.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_BINARY);
    FILE* file = fd < 0 ? nullptr : _fdopen(fd, "ab");
    if (!file) {
        // The failed step was a C runtime call, which reports through errno, so GetLastError is
        // not consulted.
        error = "cannot open " + path;
        if (fd >= 0) {
            _close(fd);
        } else {
            CloseHandle(handle);
        }
    }
    return file;
}

}  // namespace files
