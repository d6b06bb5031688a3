// Replacing a file in one step: the new content is written under a partial
// name beside the destination, then renamed over it, so the destination is
// at every moment either the old file or the complete new one.
#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

// The name is fixed, so a file left by a killed run is overwritten by the next one.
constexpr std::string_view kPartialSuffix = ".partial";

// Opens `file` as a new, empty partial file beside `destination`
// ("leveldata.txt.partial" beside "leveldata.txt") and returns its path. A
// leftover, even a symlink, goes first, so the file written is our own.
// `file` is not open when the file cannot be made.
std::filesystem::path openPartial(std::ofstream& file, const std::filesystem::path& destination);

// Removes a partial file, ignoring failure; a folder is never ours to delete.
void removePartial(const std::filesystem::path& partial);

// Closes the partial file `file`, then, when `written` (every byte reached
// it) and the close succeeded, renames it over `destination` in one step,
// replacing a file there (a symlink is replaced, not followed). Returns
// whether it is in place; otherwise the partial file is gone and the
// destination is as it was.
bool closeAndPutInPlace(std::ofstream& file, bool written, const std::filesystem::path& partial,
                        const std::filesystem::path& destination);
