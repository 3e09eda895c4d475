// A terminal's backups, kept by generation, so that a backup taken again (a
// retry of a rollout) never takes the place of the one before it. The
// latest stays where a backup has always gone, ROOT/NAME, for scripts and
// "restore --from ROOT"; each earlier one is kept beside it as ROOT/NAME@G,
// G its generation, counted up per terminal from 1. Every backup says its
// generation in its file backup.txt. A folder without that file (a backup
// of an earlier tavctl, or a read) is generation 0 once a backup finds it
// there. The kKeptGenerations latest generations are kept; a new backup
// removes any older ones. No terminal name holds '@', so NAME@G is never
// another terminal's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavctl {

constexpr const char* kGenerationFileName = "backup.txt";
constexpr int kKeptGenerations = 10;
constexpr int kNoGeneration = -1;

// The bytes of backup.txt for `generation`, with the lines `about` (what
// else a backup keeps of itself) after it.
std::vector<uint8_t> generationFileBytes(int generation, const std::string& about = "");

// The text of `folder`'s backup.txt; "" when it has none.
std::string backupNote(const std::string& folder);

// backup.txt is a line per fact, "KEY VALUE": the rest of the first line of
// `note` that begins with `key` (its trailing space included), in `value`;
// false when no line does.
bool noteValue(const std::string& note, const std::string& key, std::string& value);

// The generation that `folder`'s backup.txt states; kNoGeneration when it
// has none or the file says no number.
int generationOf(const std::string& folder);

// LATEST@G: where generation G is kept once a later one took LATEST.
std::string generationFolder(const std::string& latest, int generation);

// The generations kept beside `latest` as LATEST@G, lowest first.
std::vector<int> earlierGenerations(const std::string& latest);

// The generation the next backup into `latest` takes: one above every
// generation of `latest` and beside it; 1 when there is none.
int nextGeneration(const std::string& latest);

// The folder that holds generation G of `latest`: `latest` itself when its
// backup.txt says G, else LATEST@G when that exists; "" when neither does.
std::string findGeneration(const std::string& latest, int generation);

// Removes the earlier generations beyond the kKeptGenerations latest
// (`latest` counts as one).
bool pruneGenerations(const std::string& latest, std::string& error);

}  // namespace tavctl
