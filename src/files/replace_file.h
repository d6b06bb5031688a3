// Replacing a file in one step: the new content is written under a partial
// name beside the destination, then renamed over it, so the destination is
// at every moment either the old file or the complete new one.
#pragma once

#include <filesystem>
#include <string_view>

// The name is fixed, so a file left by a killed run is overwritten by the next one.
constexpr std::string_view kPartialSuffix = ".partial";

// "leveldata.txt.partial" beside "leveldata.txt".
std::filesystem::path partialPathOf(const std::filesystem::path& destination);

// Removes a partial file, ignoring failure; a folder is never ours to delete.
void removePartial(const std::filesystem::path& partial);

// Makes way for a new partial file: a leftover, even a symlink, is removed,
// so the file written next is a file of our own.
void clearPartial(const std::filesystem::path& partial);

// Renames `partial` over `destination` in one step, replacing a file there
// (a symlink is replaced, not followed). On failure the partial file is
// removed and the destination is as it was.
bool putInPlace(const std::filesystem::path& partial, const std::filesystem::path& destination);
