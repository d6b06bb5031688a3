// The index page of a campaign, levels.html in its folder: every map's name,
// size, status and counts, a thumbnail drawn from that map's own level data,
// and a link to its page. One self-contained HTML file like the preview
// page; its HTML, CSS and script are index_page.html, embedded at build time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_totals.h"
#include "convert/grid_geometry.h"
#include "level/level_file.h"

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

struct IndexEntry {
  std::string name;  // the map folder's own name, UTF-8
  bool converted = false;
  std::string message;  // why not, one line
  std::string warning;  // a warning of the run's, or empty
  GridGeometry geometry;
  ConversionTotals totals;
  std::string pageLink;  // relative URL of its page, or empty
  std::optional<Thumbnail> thumbnail;
};

// "Niveau été/leveldata.html" as a relative URL: every byte outside the
// unreserved ones percent-encoded.
std::string pageLink(const std::filesystem::path& mapFolder, std::string_view page);

// The page's data, for `campaign` (UTF-8).
std::string indexData(std::string_view campaign, const std::vector<IndexEntry>& entries);

// Puts levels.html in place in `campaign`; false, with `message` (one line),
// when it cannot.
bool writeIndexPage(const std::filesystem::path& campaign, const std::vector<IndexEntry>& entries,
                    std::string& message);

constexpr std::string_view kIndexPageName = "levels.html";
