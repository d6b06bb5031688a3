// The names of the level file format, shared by the writer that makes
// leveldata.txt and the reader that draws it back (level_file.h describes
// the format): the file's name, the sections in file order, the labels and
// keys, and the fixed lines of the info block.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

constexpr std::string_view kLevelFileName = "leveldata.txt";

// Every line of a written level file ends so, on every platform.
constexpr std::string_view kLevelLineEnd = "\r\n";

enum class SectionId {
  Info,
  Tiles,
  Height,
  Resources,
  Objectives,
  Buildings,
  Monsters,
  MonsterFrequency,
  LandslideFrequency,
  LavaSpread,
  Miners,
};

constexpr std::size_t kSectionCount = 11;

// The keywords, in the order the sections stand in a written file.
constexpr std::array<std::string_view, kSectionCount> kSectionOrder = {
    "info",      "tiles",    "height",           "resources",          "objectives",
    "buildings", "monsters", "monsterfrequency", "landslidefrequency", "lavaspread",
    "miners"};

constexpr std::string_view sectionKeyword(SectionId id) {
  return kSectionOrder[static_cast<std::size_t>(id)];
}

constexpr char kSectionOpen = '{';
constexpr std::string_view kSectionClose = "}";

// The two grids of the resources section each follow their label line.
constexpr std::string_view kCrystalsLabel = "crystals:";
constexpr std::string_view kOreLabel = "ore:";

// The info keys that the reader reads, each followed by ":" and a number.
constexpr std::string_view kRowCountKey = "rowcount";
constexpr std::string_view kColCountKey = "colcount";
constexpr char kKeySeparator = ':';

// The info block's fixed lines after the two counts.
constexpr std::array<std::string_view, 3> kFixedInfoLines = {
    "camerapos:Translation: X=2570.316 Y=3556.833 Z=-0.000 Rotation: P=-5.563599 Y=-0.363403 "
    "R=0.000000 Scale X=1.000 Y=1.000 Z=1.000",
    "cameraangle:0,45,0", "biome:rock"};

// A list line: its frequency, ":", then entries "column,row/".
constexpr char kFrequencySeparator = ':';
constexpr char kGridSeparator = ',';
constexpr char kEntryEnd = '/';
