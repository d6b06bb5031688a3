// A new file on disk that takes an older one's place in one step, safe
// against a kill, a power cut and another run at the same time: it is
// created exclusively under a name of its own beside its destination, in
// the folder held open, flushed to the device, given the old file's access,
// and renamed over the destination only once it is complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/platform.h"
#include "text/output_file.h"

// What a new file may replace.
enum class ReplaceRule {
  AnyFile,
  OnlyAPage,  // only a page this tool wrote: see isToolPage
  OnlyAZip,   // only a zip this tool wrote: see isToolZip
};

// The numbers that make partial names unique; the tests force a clash.
using PartialNumbers = std::function<std::uint64_t()>;

// "leveldata.txt.3fa9c2d1.partial" beside "leveldata.txt" in `folder`, a
// name no other run uses. A run that is killed leaves it behind; no later
// run uses it, and it may be deleted. A name that is taken by anything is
// passed over for another, up to 16 times.
NewFile openNewFileIn(const Folder& folder, const std::filesystem::path& name,
                      ReplaceRule rule = ReplaceRule::AnyFile,
                      const PartialNumbers& numbers = nullptr);

// The same for a destination named by its path; its folder is opened first.
NewFile openNewFileOnDisk(const std::filesystem::path& destination,
                          ReplaceRule rule = ReplaceRule::AnyFile);

// The system's reason, without the trailing full stop or line end some
// systems give it.
std::string reasonText(const std::error_code& error);
