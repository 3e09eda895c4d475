/*
 * Keeps count of a terminal's backups on disk. The latest lies in the terminal's own folder and
 * states its number in a note, while earlier ones lie beside it with the number in the folder
 * name. A new number is one above the highest found in either place, a given number is turned back
 * into its folder, and the oldest folders are removed once there are too many. Nothing is
 * remembered between calls: each looks at the disk again.
 */
#include "backup_generations.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "file_ops.h"
#include "utf8_path.h"

namespace tavctl {
namespace {

namespace fs = std::filesystem;

constexpr char kSeparator = '@';
constexpr char kGenerationKey[] = "generation ";
// backup.txt is a few lines; anything larger is not ours.
constexpr size_t kLargestGenerationFile = 4096;

// A generation number of at most 9 digits, so that it never overflows.
bool parseNumber(const std::string& text, int& number) {
    if (text.empty() || text.size() > 9) return false;
    number = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        number = number * 10 + (c - '0');
    }
    return true;
}

// Terminal names are ASCII and compared as Windows compares folder names.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The folder's name and its parent, without a trailing separator.
void splitFolder(const std::string& latest, std::string& parent, std::string& name) {
    // A path such as "b/gate-1/" has an empty last part, so the step to its parent gives
    // "b/gate-1" and with it the name.
    fs::path path = files::utf8Path(latest).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    name = files::utf8Text(path.filename());
    parent = path.has_parent_path() ? files::utf8Text(path.parent_path()) : ".";
}

}  // namespace

std::vector<uint8_t> generationFileBytes(int generation, const std::string& about) {
    const std::string text =
        "tavctl backup\n" + std::string(kGenerationKey) + std::to_string(generation) + "\n" + about;
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string backupNote(const std::string& folder) {
    const std::string path = folder + files::kPathSeparator + kGenerationFileName;
    if (files::entryKind(path) != files::EntryKind::File) return "";
    std::vector<uint8_t> bytes;
    std::string ignored;
    if (!files::readFileBytes(path, bytes, ignored) || bytes.size() > kLargestGenerationFile) {
        return "";
    }
    return std::string(bytes.begin(), bytes.end());
}

bool noteValue(const std::string& note, const std::string& key, std::string& value) {
    for (size_t line = 0; line < note.size();) {
        // A last line without a line break ends at the end of the note. For generation 12 the
        // second line starts at 14 and ends at 27; less the 11 letters of the key, the value is
        // the 2 letters "12".
        const size_t end = std::min(note.find('\n', line), note.size());
        if (note.compare(line, key.size(), key) == 0 && line + key.size() <= end) {
            value = note.substr(line + key.size(), end - line - key.size());
            return true;
        }
        line = end + 1;
    }
    return false;
}

int generationOf(const std::string& folder) {
    std::string text;
    int number = 0;
    return noteValue(backupNote(folder), kGenerationKey, text) && parseNumber(text, number)
               ? number
               : kNoGeneration;
}

std::string generationFolder(const std::string& latest, int generation) {
    std::string parent, name;
    splitFolder(latest, parent, name);
    return parent + files::kPathSeparator + name + kSeparator + std::to_string(generation);
}

std::vector<int> earlierGenerations(const std::string& latest) {
    std::string parent, name;
    splitFolder(latest, parent, name);
    std::vector<files::DirectoryEntry> entries;
    std::string ignored;
    std::vector<int> generations;
    if (!files::listDirectory(parent, entries, ignored)) return generations;
    for (const files::DirectoryEntry& entry : entries) {
        // Splits at the last separator, so "gate-1@12" gives "gate-1" and 12. A folder whose
        // ending is no plain number is passed over and so is never pruned.
        const size_t at = entry.name.rfind(kSeparator);
        int number = 0;
        if (entry.kind == files::EntryKind::Directory && at != std::string::npos &&
            sameName(entry.name.substr(0, at), name) &&
            parseNumber(entry.name.substr(at + 1), number)) {
            generations.push_back(number);
        }
    }
    std::sort(generations.begin(), generations.end());
    return generations;
}

int nextGeneration(const std::string& latest) {
    // A missing or unreadable note counts as 0, so the first backup gets 1. With 7 in the note and
    // 5 and 6 beside it, the next is 8; gaps below the highest are not filled.
    int highest = std::max(generationOf(latest), 0);
    for (int generation : earlierGenerations(latest)) highest = std::max(highest, generation);
    return highest + 1;
}

std::string findGeneration(const std::string& latest, int generation) {
    if (generationOf(latest) == generation) return latest;
    const std::string earlier = generationFolder(latest, generation);
    return files::entryKind(earlier) == files::EntryKind::Directory ? earlier : "";
}

bool pruneGenerations(const std::string& latest, std::string& error) {
    const std::vector<int> earlier = earlierGenerations(latest);
    const size_t kept = kKeptGenerations - 1;
    // Written as a sum because size() - kept would wrap when there are few folders. With ten kept,
    // the latest is one of them and kept is 9: of 12 earlier ones, the three lowest go. A failed
    // removal stops the loop and leaves the rest.
    for (size_t i = 0; i + kept < earlier.size(); ++i) {
        if (!files::removeTree(generationFolder(latest, earlier[i]), error)) return false;
    }
    return true;
}

}  // namespace tavctl
