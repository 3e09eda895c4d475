#include "backup_package.h"

#include "backup_generations.h"
#include "bounded_file.h"
#include "folder_swap.h"
#include "package_files.h"
#include "wave_package.h"

namespace tavctl {

bool loadPackageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::string reason;
    switch (readFileAtMost(path, proto::wavepkg::kMaxPackage, bytes, reason)) {
        case BoundedRead::Unreadable:
            error = path + " cannot be read (" + reason + ")";
            return false;
        case BoundedRead::TooLarge:
            error = path + " is not a well-formed package (more bytes than any terminal holds)";
            return false;
        case BoundedRead::Read:
            break;
    }
    if (!proto::wavepkg::isWellFormed(bytes.data(), bytes.size())) {
        error = path + " is not a well-formed package (its header does not match its " +
                std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    return true;
}

bool loadPackage(const std::string& folder, std::vector<uint8_t>& bytes, std::string& error) {
    return loadPackageFile(folder + "/" + kPackageFileName, bytes, error);
}

// A kill between the two renames of a backup left its old set aside.
bool backupOf(const std::string& latest, int generation, std::string& folder, std::string& error) {
    std::string repairError;
    if (!repairFolder(latest, repairError)) {
        error = repairError;
        return false;
    }
    if (generation < 0) {
        folder = latest;
        return true;
    }
    folder = findGeneration(latest, generation);
    if (!folder.empty()) return true;
    error = latest + " has no backup generation " + std::to_string(generation);
    return false;
}

}  // namespace tavctl
