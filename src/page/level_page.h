// One level file drawn into one page, bytes in and bytes out: the level
// read from an input the caller opened, the page written into a new file
// that the caller's opener makes and puts in place. The preview program and
// a campaign's pages both go through here; names are plain text handed in.
#pragma once

#include <cstddef>
#include <string>

#include "level/level_file.h"
#include "page/page_looks.h"
#include "page/page_writer.h"
#include "text/byte_stream.h"
#include "text/output_file.h"

// How drawing one level file went.
struct PageReport {
  bool written = false;
  std::string message;  // one line with its line end: "Wrote ...", or why no page was written
  std::size_t rows = 0;
  std::size_t warnings = 0;
};

// Reads the level file from `in` (false, with the one-line `message`, when
// it is no level file). `shown` is its name as the console shows it.
bool readLevelForPage(ByteSource in, const std::string& shown, LevelFile& level,
                      std::string& message);

// The names a page's messages show, as the console shows them.
struct PageShown {
  std::string level;
  std::string page;
};

// Puts the page of `level` in place through `openPage`, or leaves the old
// page as it was and says why.
PageReport writeLevelPage(const LevelFile& level, const PageNames& names, const PageShown& shown,
                          const NewFileOpener& openPage, const PageLooks& looks);

// Why a page did not take its place, as one line without its end:
// "Couldn't write view.html: Putting ... failed: Is a directory."
std::string pageNotWritten(const std::string& page, const FileOutcome& outcome);
