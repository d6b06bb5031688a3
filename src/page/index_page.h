// The index page of a campaign, levels.html in its folder: every map's name,
// size, status and counts, a thumbnail drawn from that map's own level data,
// and a link to its page. One self-contained HTML file like the preview
// page; its HTML, CSS and script are index_page.html, embedded at build time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_totals.h"
#include "convert/grid_geometry.h"
#include "level/level_file.h"
#include "text/output_file.h"

// A map's tiles, one cell in `step` each way (at most 128 cells across), as
// one byte a cell: its index into `colours`, or 255 (written into the data as
// "none") where a row has no cell or the code is past the legend.
struct Thumbnail {
  std::size_t cols = 0;
  std::size_t rows = 0;
  std::size_t step = 1;
  std::vector<std::string> colours;  // "#rrggbb" by index
  std::vector<bool> hidden;          // by index: drawn with a dark corner
  std::string cells;                 // base64
};

constexpr std::size_t kThumbnailCells = 128;

Thumbnail makeThumbnail(const LevelFile& level);

enum class IndexStatus { Converted, Failed, PassedOver };

// "converted", "failed", "passed over": a map's status as every list of
// maps shows it.
std::string_view indexStatusText(IndexStatus status);

struct IndexEntry {
  std::string name;  // the map folder's name in the campaign, UTF-8
  IndexStatus status = IndexStatus::Failed;
  std::string message;   // why not, one line
  std::string nextStep;  // what to do about it, or empty
  std::string warning;   // a warning of the run's, or empty
  std::string facts;     // a converted map's sizes and counts, in words; else empty
  GridGeometry geometry;
  ConversionTotals totals;
  std::int64_t looks = 0;  // cells that need a look
  std::string looksText;   // "3 cells need a look (...)", or empty
  std::string pageLink;    // relative URL of its page, or empty
  std::optional<Thumbnail> thumbnail;
};

// "Niveau%20%C3%A9t%C3%A9/leveldata.html": the page of the map folder at
// `relative` in the campaign (UTF-8, its names joined by "/") as a relative
// URL, every byte of a name outside the unreserved ones percent-encoded.
std::string pageLink(std::string_view relative, std::string_view page);

// The page's data, for `campaign` (UTF-8), with `summary` the line that
// says how its maps went.
std::string indexData(std::string_view campaign, std::string_view summary,
                      const std::vector<IndexEntry>& entries);

struct IndexPageWrite {
  bool written = false;
  std::string message;  // one line: "Wrote ...", or why not
};

// Puts the index page of the campaign named `campaign` in place through
// `open`; `shown` is the page as the console shows it.
IndexPageWrite writeIndexPage(std::string_view campaign, std::string_view summary,
                              const std::vector<IndexEntry>& entries, const std::string& shown,
                              const NewFileOpener& open);

constexpr std::string_view kIndexPageName = "levels.html";
