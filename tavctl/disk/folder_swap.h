// A folder of tavctl's files (a terminal's saved package) replaced as a
// whole, so that a failure or a kill at any point leaves the old set or the
// new one, never a mix:
//
//   1. the new set is written into NAME.tavctl-new beside the folder;
//   2. NAME becomes NAME.tavctl-old, then NAME.tavctl-new becomes NAME;
//   3. NAME.tavctl-old is removed, or, when it is a backup, kept beside the
//      folder as its earlier generation (backup_generations.h).
//
// A folder cannot replace another in one rename on Windows, so both systems
// take the same two renames. Between them NAME is missing and
// NAME.tavctl-old holds the complete old set; the next run for NAME puts it
// back (the old set, always) before anything else, and retires what a kill
// left of NAME.tavctl-old and removes what it left of NAME.tavctl-new.
//
// A folder that holds anything but tavctl's own files (an operator's notes,
// a sub-folder) is refused rather than replaced: tavctl never moves or
// removes what it did not write, and refusing cannot lose anything.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tavctl {

struct FolderFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The suffixes of the two names beside a folder; no terminal name ends so.
constexpr const char* kStagingSuffix = ".tavctl-new";
constexpr const char* kOldSetSuffix = ".tavctl-old";

// Puts back the old set left between the two renames and removes leftovers
// of an earlier run; true when nothing is left to repair.
bool repairFolder(const std::string& folder, std::string& error);

// Replaces the folder `folder` (created with its parents when missing) by
// one holding exactly `files`. `ownNames` are the names tavctl may have left
// in it; any other entry refuses the folder. False with `error` when the
// folder keeps its old set.
bool replaceFolder(const std::string& folder, const std::vector<FolderFile>& files,
                   const std::set<std::string>& ownNames, std::string& error);

}  // namespace tavctl
