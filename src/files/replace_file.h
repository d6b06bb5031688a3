// Replacing a file in one step: the new content is written under a partial
// name beside the destination, then renamed over it, so the destination is
// at every moment either the old file or the complete new one.
#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

// The name is fixed, so a file left by a killed run is overwritten by the next one.
constexpr std::string_view kPartialSuffix = ".partial";

// "leveldata.txt.partial" beside "leveldata.txt".
std::filesystem::path partialPathOf(const std::filesystem::path& destination);

// Removes a partial file, ignoring failure; a folder is never ours to delete.
void removePartial(const std::filesystem::path& partial);

// Renames `partial` over `destination` in one step, replacing a file there
// (a symlink is replaced, not followed). On failure the partial file is
// removed and the destination is as it was.
bool putInPlace(const std::filesystem::path& partial, const std::filesystem::path& destination);

// Closes the partial file `file`, then puts it in place when `written` (every
// byte reached it) and the close succeeded. Returns whether it is in place;
// otherwise the partial file is gone and the destination is as it was.
bool closeAndPutInPlace(std::ofstream& file, bool written, const std::filesystem::path& partial,
                        const std::filesystem::path& destination);
