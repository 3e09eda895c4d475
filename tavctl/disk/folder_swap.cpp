#include "folder_swap.h"

#include <filesystem>
#include <system_error>

#include "backup_generations.h"
#include "crash_point.h"
#include "file_ops.h"
#include "printable_text.h"
#include "utf8_path.h"

namespace tavctl {
namespace {

namespace fs = std::filesystem;
using files::EntryKind;

// The crash test stops tavctl right before a chosen step of a save.
constexpr const char* kCrashVariable = "TAVCTL_KILL_AT_FILE_OP";

// The folder's full name without a trailing separator, so that the names
// beside it are NAME.tavctl-new, never NAME/.tavctl-new, also for "." or "out/".
fs::path fullPath(const std::string& folder) {
    std::error_code failure;
    fs::path path = fs::absolute(files::utf8Path(folder), failure).lexically_normal();
    // For "out/" the normal form ends in a separator and has no file name; its parent path is the
    // same folder without the separator.
    if (!path.has_filename()) path = path.parent_path();
    return path;
}

bool isMissing(const std::string& path) { return files::entryKind(path) == EntryKind::Missing; }

// The steps of one save of one folder, each counted by the crash point.
class FolderSteps {
public:
    explicit FolderSteps(const fs::path& folder)
        : parent_(files::utf8Text(folder.parent_path())),
          folder_(files::utf8Text(folder)),
          staging_(folder_ + kStagingSuffix),
          old_(folder_ + kOldSetSuffix),
          crash_(files::CrashPoint::fromEnvironment(kCrashVariable)) {}

    bool makeParent(std::string& error) {
        std::error_code failure;
        fs::create_directories(files::utf8Path(parent_), failure);
        if (!failure && fs::is_directory(files::utf8Path(parent_))) return true;
        error = "cannot create the folder " + parent_;
        return false;
    }

    bool repair(std::string& error) {
        if (!isMissing(old_)) {
            step();
            const bool betweenRenames = isMissing(folder_);
            if (betweenRenames ? !files::renameFolder(old_, folder_, error)
                               : !retireOldSet(error)) {
                return false;
            }
        }
        return removeStaging(error);
    }

    bool holdsOnlyOwnFiles(const std::set<std::string>& ownNames, std::string& error) {
        const EntryKind kind = files::entryKind(folder_);
        if (kind == EntryKind::Missing) return true;
        if (kind != EntryKind::Directory) {
            error = folder_ + " is not a folder";
            return false;
        }
        std::vector<files::DirectoryEntry> entries;
        if (!files::listDirectory(folder_, entries, error)) return false;
        for (const files::DirectoryEntry& entry : entries) {
            // The kind counts as well as the name: a sub-folder that bears one of the own names is
            // still refused.
            if (entry.kind == EntryKind::File && ownNames.count(entry.name) != 0) continue;
            error = "the folder " + folder_ + " holds \"" + printable(entry.name) +
                    "\", which tavctl did not write; give an empty or a new folder";
            return false;
        }
        return true;
    }

    bool stage(const std::vector<FolderFile>& files, std::string& error) {
        step();
        std::error_code failure;
        // This is also false when the name is already taken, so new files are not mixed into a
        // staging folder that is still there.
        if (!fs::create_directory(files::utf8Path(staging_), failure)) {
            error = "cannot create " + staging_ + ": " + failure.message();
            return false;
        }
        for (const FolderFile& file : files) {
            step();
            if (!files::writeDurably(staging_ + files::kPathSeparator + file.name, file.bytes,
                                     error)) {
                return false;
            }
        }
        // Done before swapIn renames anything, so that the new set is complete under its staging
        // name first.
        files::syncDirectory(staging_);
        return true;
    }

    // The old set keeps the folder's name until the new one can take it.
    bool swapIn(std::string& error) {
        const bool hadOldSet = !isMissing(folder_);
        if (hadOldSet) {
            step();
            if (!files::renameFolder(folder_, old_, error)) return false;
        }
        step();
        if (!files::renameFolder(staging_, folder_, error)) {
            std::string ignored;
            if (hadOldSet) files::renameFolder(old_, folder_, ignored);
            return false;
        }
        files::syncDirectory(parent_);
        if (hadOldSet) {
            step();
            std::string ignored;  // the new set is in place; the next run retires the old one
            retireOldSet(ignored);
        }
        return true;
    }

    // An old set that is a backup is kept beside the folder as its
    // generation; any other goes. Two folders never claim one generation:
    // a name taken refuses, and nothing is lost.
    bool retireOldSet(std::string& error) {
        const int generation = generationOf(old_);
        if (generation == kNoGeneration) return files::removeTree(old_, error);
        const std::string kept = generationFolder(folder_, generation);
        if (!isMissing(kept)) {
            error = "both " + old_ + " and " + kept + " hold backup generation " +
                    std::to_string(generation) + "; move one of them away";
            return false;
        }
        return files::renameFolder(old_, kept, error);
    }

    // A missing staging folder counts as success, so this serves both the repair before a save and
    // the clean-up after a failed one.
    bool removeStaging(std::string& error) {
        if (isMissing(staging_)) return true;
        step();
        return files::removeTree(staging_, error);
    }

private:
    void step() { crash_.beforeFileOperation(); }

    // Members are initialised in the order declared here, and staging_ and old_ are built from
    // folder_, so folder_ must stay above them.
    const std::string parent_;
    const std::string folder_;
    const std::string staging_;
    const std::string old_;
    files::CrashPoint crash_;
};

}  // namespace

bool repairFolder(const std::string& folder, std::string& error) {
    return FolderSteps(fullPath(folder)).repair(error);
}

bool replaceFolder(const std::string& folder, const std::vector<FolderFile>& files,
                   const std::set<std::string>& ownNames, std::string& error) {
    FolderSteps steps(fullPath(folder));
    if (!steps.makeParent(error) || !steps.repair(error) ||
        !steps.holdsOnlyOwnFiles(ownNames, error)) {
        return false;
    }
    if (steps.stage(files, error) && steps.swapIn(error)) return true;
    // The clean-up has its own error text, so the caller sees why the save failed and not how the
    // clean-up went.
    std::string ignored;
    steps.removeStaging(ignored);
    return false;
}

}  // namespace tavctl
