// A file on disk read as a stream, through the folder held open: the level
// file that a page is drawn from.
#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <system_error>

#include "platform/platform.h"

struct FileInput;

// Which files a stream may be opened on.
enum class InputKinds {
  RegularOnly,    // a file the run itself wrote: anything else is refused without blocking
  AnyButAFolder,  // a file the user named: a pipe is what they meant
};

// The open file's stream, or nullptr with the system's reason.
std::shared_ptr<std::istream> openFileInput(const FolderHandle& folder,
                                            const std::filesystem::path& name, InputKinds kinds,
                                            std::error_code& error);
