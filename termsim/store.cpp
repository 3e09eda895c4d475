#include "store.h"

#include <algorithm>

#include "request_log.h"
#include "wav_writer.h"
#include "wave_package.h"

namespace termsim {
namespace {

const char kPackageName[] = "package.bin";
const char kLogName[] = "requests.jsonl";
const std::string kTemporary = ".tmp";

std::string slotName(int slot, const char* extension) {
    return "slot" + std::to_string(slot) + extension;
}

std::vector<std::string> allSlotNames() {
    std::vector<std::string> names;
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        names.push_back(slotName(slot, ".raw"));
        names.push_back(slotName(slot, ".wav"));
    }
    return names;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The names termsim keeps in the store; each must be a regular file.
bool isStoreName(const std::string& name) {
    const std::vector<std::string> slots = allSlotNames();
    return name == kPackageName || name == kLogName ||
           std::find(slots.begin(), slots.end(), name) != slots.end();
}

}  // namespace

bool Store::holds(const std::vector<Staged>& files, const std::string& name) {
    return std::any_of(files.begin(), files.end(),
                       [&name](const Staged& file) { return file.name == name; });
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    return files::writeBesideThenRename(path, bytes, kTemporary, error);
}

Store::Store(std::string directory, const WavFormat& format, files::CrashPoint crashPoint)
    : directory_(std::move(directory)), format_(format), crashPoint_(crashPoint) {}

std::string Store::wavPath(int slot) const { return path(slotName(slot, ".wav")); }

bool Store::open(std::vector<uint8_t>& package, std::string& error) {
    std::vector<files::DirectoryEntry> entries;
    if (!files::makeDirectory(directory_, error) ||
        !files::listDirectory(directory_, entries, error) || !checkEntries(entries, error) ||
        !removeLeftovers(entries, error) || !loadCommitted(package, error) ||
        !writeSlotFiles(package, error)) {
        return false;
    }
    files::syncDirectory(directory_);
    return true;
}

bool Store::checkEntries(const std::vector<files::DirectoryEntry>& entries,
                         std::string& error) const {
    for (const files::DirectoryEntry& entry : entries) {
        if (isStoreName(entry.name) && entry.kind != files::EntryKind::File) {
            error = "store " + directory_ + ": " + entry.name + " is not a regular file";
            return false;
        }
    }
    return true;
}

// Only a commit writes names ending in .tmp, and only until it renames
// them: any found at start belong to a commit that was cut short.
bool Store::removeLeftovers(const std::vector<files::DirectoryEntry>& entries, std::string& error) {
    for (const files::DirectoryEntry& entry : entries) {
        if (endsWith(entry.name, kTemporary) && !files::removeTree(path(entry.name), error))
            return false;
    }
    return true;
}

bool Store::loadCommitted(std::vector<uint8_t>& package, std::string& error) const {
    package.clear();
    if (files::entryKind(path(kPackageName)) == files::EntryKind::Missing) return true;
    std::vector<uint8_t> bytes;
    if (!files::readFileBytes(path(kPackageName), bytes, error)) return false;
    if (!proto::wavepkg::isWellFormed(bytes.data(), bytes.size())) {
        error = "store " + directory_ + ": " + kPackageName + " is not a wave package";
        return false;
    }
    package = std::move(bytes);
    return true;
}

std::vector<Store::Staged> Store::slotFiles(const std::vector<uint8_t>& package) const {
    std::vector<Staged> files;
    if (package.empty()) return files;
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        if (!header.present[slot]) continue;
        const uint8_t* block = package.data() + proto::wavepkg::blockOffset(header, slot);
        std::vector<uint8_t> samples(block, block + header.length[slot]);
        std::vector<uint8_t> wav = wavfile::makeWav(samples.data(), samples.size(), format_);
        files.push_back({slotName(slot, ".raw"), std::move(samples)});
        files.push_back({slotName(slot, ".wav"), std::move(wav)});
    }
    return files;
}

// At start: the slot files are made again from the committed package, each
// replaced atomically, so that a kill here only means doing it again.
bool Store::writeSlotFiles(const std::vector<uint8_t>& package, std::string& error) {
    const std::vector<Staged> files = slotFiles(package);
    for (const Staged& file : files) {
        if (!writeFileAtomically(path(file.name), file.bytes, error)) return false;
    }
    for (const std::string& name : allSlotNames()) {
        if (!holds(files, name) && !files::removeFile(path(name), error)) return false;
    }
    return true;
}

// Every file of the new set is written and synced beside its name first;
// renaming package.bin into place is the commit point. The slot files are
// renamed after it: a kill before the commit point leaves the old set with
// leftovers that the next start removes, a kill after it leaves the new
// package.bin from which the next start makes the slot files.
bool Store::commit(const std::vector<uint8_t>& package, std::string& error) {
    std::vector<Staged> files = slotFiles(package);
    files.push_back({kPackageName, package});
    if (!stage(files, error)) {
        discard(files);
        return false;
    }
    step();
    if (!files::replaceFile(path(kPackageName) + kTemporary, path(kPackageName), error)) {
        discard(files);
        return false;
    }
    step();
    files::syncDirectory(directory_);
    files.pop_back();
    std::string late;
    if (!publish(files, late)) {
        RequestLog::note("termsim: committed; the slot files are made again at the next start: " +
                         late);
    }
    return true;
}

bool Store::stage(const std::vector<Staged>& files, std::string& error) {
    for (const Staged& file : files) {
        step();
        if (!files::writeDurably(path(file.name) + kTemporary, file.bytes, error)) return false;
    }
    return true;
}

bool Store::publish(const std::vector<Staged>& files, std::string& error) {
    bool complete = true;
    for (const std::string& name : allSlotNames()) {
        step();
        complete =
            (holds(files, name) ? files::replaceFile(path(name) + kTemporary, path(name), error)
                                : files::removeFile(path(name), error)) &&
            complete;
    }
    step();
    files::syncDirectory(directory_);
    return complete;
}

void Store::discard(const std::vector<Staged>& files) {
    std::string ignored;
    for (const Staged& file : files) files::removeFile(path(file.name) + kTemporary, ignored);
}

}  // namespace termsim
