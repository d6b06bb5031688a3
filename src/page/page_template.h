// The page's HTML, CSS and script, from preview_page.html, embedded at build
// time. The level's data goes in at the two markers.
#pragma once

#include <string_view>

extern const std::string_view kPreviewPageTemplate;

constexpr std::string_view kMetaMarker = "<!--LEVEL-META-->";
constexpr std::string_view kCellsMarker = "<!--LEVEL-CELLS-->";
