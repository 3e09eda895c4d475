/*
 * Splits a package read from a terminal into the files an operator keeps: the package itself and a
 * WAV for each slot present. The whole set is built in memory and handed to replaceFolder, with
 * the names an earlier save may have left there. `saved` is filled only once that has succeeded.
 */
#include "package_files.h"

#include "folder_swap.h"
#include "slot_names.h"
#include "wav_writer.h"
#include "wave_package.h"
#include "whole_file.h"

namespace tavctl {
namespace {

// What a save may find in the folder from an earlier one: its files, and
// the part files that earlier versions wrote beside them.
std::set<std::string> ownNames() {
    std::set<std::string> names = {kPackageFileName};
    for (const SlotName& slot : kSlotNames) names.insert(slot.fileName);
    // The loop runs over a copy: a name inserted into the set being walked could be visited in its
    // turn and get the suffix a second time.
    const std::set<std::string> files = names;
    for (const std::string& name : files) names.insert(name + kPartFileSuffix);
    return names;
}

}  // namespace

bool savePackage(const std::vector<uint8_t>& package, const std::string& directory,
                 std::vector<SavedPrompt>& saved, std::string& error) {
    saved.clear();
    // Must come before decodeHeader, as the offsets and lengths from the header are used below to
    // read inside `package`.
    if (!wavepkg::isWellFormed(package.data(), package.size())) {
        error = "the terminal sent a package that is not well formed";
        return false;
    }
    std::vector<FolderFile> files = {{kPackageFileName, package}};
    std::vector<SavedPrompt> prompts;
    const wavepkg::Header header = wavepkg::decodeHeader(package.data());
    const wavfile::WavFormat terminalFormat;  // 8000 Hz, 8-bit, mono
    for (int slot = 0; slot < wavepkg::kSlotCount; ++slot) {
        // An absent slot gets neither a file nor an entry, so a place in `prompts` is not a slot
        // number; SavedPrompt carries the slot for that.
        if (!header.present[slot]) continue;
        const uint8_t* block = package.data() + wavepkg::blockOffset(header, slot);
        files.push_back({kSlotNames[slot].fileName,
                         wavfile::makeWav(block, header.length[slot], terminalFormat)});
        prompts.push_back({slot, kSlotNames[slot].fileName, header.length[slot]});
    }
    if (!replaceFolder(directory, files, ownNames(), error)) return false;
    saved = prompts;
    return true;
}

}  // namespace tavctl
