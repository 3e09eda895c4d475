/*
 * Windows side of the store's file steps, with the same results and message wording as the POSIX
 * side. writeDurably sends the bytes through writeAll and flushes them, and replaceFile then moves
 * the finished file into place. Failures are described by systemMessage from the thread's last
 * error code, which has to be read before another system call replaces it.
 */
#include <windows.h>

#include <algorithm>

#include "file_ops.h"

namespace termsim {
namespace {

// Cuts the line end, blanks and full stop that system texts carry, so that the text fits at the
// end of a message: "Access is denied.\r\n" becomes "Access is denied". A code without a text
// gives length 0 and falls back to "error" and its number.
std::string systemMessage(DWORD code) {
    char text[256] = {};
    // Some system texts hold placeholders; as no arguments are passed, they must be left
    // unexpanded.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}

bool writeAll(HANDLE file, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a 32-bit count while a vector's size may be larger, so at most 1 MiB
        // goes out per call: 2.5 MiB takes three calls if each writes all it is given.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        // A call that succeeds but writes nothing counts as failure, or the loop would never end.
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

bool makeDirectory(const std::string& path, std::string& error) {
    if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
        return true;
    }
    error = "cannot create store " + path + ": " + systemMessage(GetLastError());
    return false;
}

bool writeDurably(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // Share mode 0 keeps others from opening the file while it is written; CREATE_ALWAYS empties
    // one left from before.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot create " + path + ": " + systemMessage(GetLastError());
        return false;
    }
    const bool synced = writeAll(file, bytes) && FlushFileBuffers(file);
    // Reads the error before CloseHandle can change it.
    if (!synced) error = "cannot write " + path + ": " + systemMessage(GetLastError());
    CloseHandle(file);
    return synced;
}

// Write-through: the rename is on disk when this returns, so the directory
// needs no sync of its own.
bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    error = "cannot write " + to + ": " + systemMessage(GetLastError());
    return false;
}

bool removeFile(const std::string& path, std::string& error) {
    if (DeleteFileA(path.c_str())) return true;
    // Saved once, so the test and the message use the same code. A missing parent folder also
    // counts as already removed.
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    error = "cannot remove " + path + ": " + systemMessage(code);
    return false;
}

void syncDirectory(const std::string&) {}

}  // namespace termsim
