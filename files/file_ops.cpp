#include "file_ops.h"

namespace termsim {

bool removeTree(const std::string& path, std::string& error) {
    if (entryKind(path) != EntryKind::Directory) return removeFile(path, error);
    std::vector<DirectoryEntry> entries;
    if (!listDirectory(path, entries, error)) return false;
    for (const DirectoryEntry& entry : entries) {
        if (!removeTree(path + kPathSeparator + entry.name, error)) return false;
    }
    return removeEmptyDirectory(path, error);
}

}  // namespace termsim
