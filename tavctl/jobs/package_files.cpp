#include "package_files.h"

#include "backup_generations.h"
#include "file_ops.h"
#include "folder_swap.h"
#include "sha256.h"
#include "slot_names.h"
#include "wav_writer.h"
#include "wave_package.h"
#include "whole_file.h"

namespace tavctl {
namespace {

// What a save may find in the folder from an earlier one: its files, and
// the part files that earlier versions wrote beside them.
std::set<std::string> ownNames() {
    std::set<std::string> names = {kPackageFileName, kGenerationFileName};
    for (const SlotName& slot : kSlotNames) names.insert(slot.fileName);
    const std::set<std::string> files = names;
    for (const std::string& name : files) names.insert(name + kPartFileSuffix);
    return names;
}

// package.bin and a playable WAV per present slot.
bool packageFiles(const std::vector<uint8_t>& package, std::vector<FolderFile>& files,
                  std::vector<SavedPrompt>& prompts, std::string& error) {
    if (!proto::wavepkg::isWellFormed(package.data(), package.size())) {
        error = "the terminal sent a package that is not well formed";
        return false;
    }
    files = {{kPackageFileName, package}};
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    const wavfile::WavFormat terminalFormat;  // 8000 Hz, 8-bit, mono
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        if (!header.present[slot]) continue;
        const uint8_t* block = package.data() + proto::wavepkg::blockOffset(header, slot);
        files.push_back({kSlotNames[slot].fileName,
                         wavfile::makeWav(block, header.length[slot], terminalFormat)});
        prompts.push_back({slot, kSlotNames[slot].fileName, header.length[slot]});
    }
    return true;
}

// A backup saved before backups had generations becomes generation 0, so
// that the next one keeps it beside itself instead of replacing it.
bool numberUnnumberedBackup(const std::string& directory, std::string& error) {
    const std::string package = directory + files::kPathSeparator + kPackageFileName;
    if (files::entryKind(package) != files::EntryKind::File ||
        generationOf(directory) != kNoGeneration) {
        return true;
    }
    return files::writeBesideThenRename(directory + files::kPathSeparator + kGenerationFileName,
                                        generationFileBytes(0), kPartFileSuffix, error);
}

}  // namespace

bool savePackage(const std::vector<uint8_t>& package, const std::string& directory,
                 std::vector<SavedPrompt>& saved, std::string& error) {
    saved.clear();
    std::vector<FolderFile> files;
    std::vector<SavedPrompt> prompts;
    if (!packageFiles(package, files, prompts, error) ||
        !replaceFolder(directory, files, ownNames(), error)) {
        return false;
    }
    saved = prompts;
    return true;
}

bool saveBackup(const std::vector<uint8_t>& package, const std::string& directory,
                const std::string& about, std::vector<SavedPrompt>& saved, int& generation,
                std::string& error) {
    saved.clear();
    std::vector<FolderFile> files;
    std::vector<SavedPrompt> prompts;
    if (!packageFiles(package, files, prompts, error) || !repairFolder(directory, error) ||
        !numberUnnumberedBackup(directory, error)) {
        return false;
    }
    const int next = nextGeneration(directory);
    files.push_back(
        {kGenerationFileName,
         generationFileBytes(next, about + kPackageDigestKey + sha256Hex(package) + "\n")});
    if (!replaceFolder(directory, files, ownNames(), error)) return false;
    // The new backup is in; generations past the kept ones go when they can.
    std::string ignored;
    pruneGenerations(directory, ignored);
    generation = next;
    saved = prompts;
    return true;
}

}  // namespace tavctl
