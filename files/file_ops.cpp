/*
 * Builds two larger steps, removing a tree and replacing a file's contents, from the platform's
 * single ones.
 */
#include "file_ops.h"

namespace files {

bool removeTree(const std::string& path, std::string& error) {
    // A link to a folder is a Link, not a Directory, so it is removed itself and its target is
    // left alone.
    if (entryKind(path) != EntryKind::Directory) return removeFile(path, error);
    std::vector<DirectoryEntry> entries;
    if (!listDirectory(path, entries, error)) return false;
    for (const DirectoryEntry& entry : entries) {
        if (!removeTree(path + kPathSeparator + entry.name, error)) return false;
    }
    return removeEmptyDirectory(path, error);
}

bool writeBesideThenRename(const std::string& path, const std::vector<uint8_t>& bytes,
                           const std::string& temporarySuffix, std::string& error) {
    const std::string temporary = path + temporarySuffix;
    if (writeDurably(temporary, bytes, error) && replaceFile(temporary, path, error)) return true;
    // The clean-up reports into its own string, so that error keeps the message of the step that
    // failed.
    std::string ignored;
    removeFile(temporary, ignored);
    return false;
}

}  // namespace files
