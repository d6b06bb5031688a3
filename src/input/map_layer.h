// One legacy layer file held whole in memory; the front-ends read it in.
// Every other module reads cells through the accessors here, which never look
// outside the buffer.
//
// Layer file format (little-endian, no trailer):
//   offset 0   8 bytes   not read
//   offset 8   1 byte    map width in cells, signed 8-bit (read from Surf.map only)
//   offset 9   3 bytes   not read
//   offset 12  1 byte    map height in cells, signed 8-bit (read from Surf.map only)
//   offset 13  3 bytes   not read
//   offset 16  2 bytes a cell, up to the end of the file: low byte, then high byte
// The cell count follows from the file size alone, (size - 16) / 2; the header
// does not limit it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

constexpr std::int64_t kLayerHeaderSize = 16;
constexpr std::size_t kWidthByte = 8;                      // in Surf.map's header
constexpr std::size_t kHeightByte = 12;                    // in Surf.map's header
constexpr std::int64_t kSizeHeaderSize = kHeightByte + 1;  // the least that holds both sizes

struct MapLayer {
  std::string fileName;
  bool present = false;
  std::int64_t size = 0;  // file length in bytes; 0 when absent
  // Exactly `size` bytes, header included. Shared, so that a host that keeps
  // its layers for later runs lends them to each run without a copy.
  std::shared_ptr<std::uint8_t[]> bytes;
  // Why its reader would not take it (LayerOutcome::Refused), in words
  // that end the run: "Surf.map is encrypted, so it was not read".
  std::string refusal;
};

// The two bytes of one cell, as stored.
struct CellBytes {
  std::uint8_t low = 0;
  std::uint8_t high = 0;
};

// The cell at `offset`. An absent layer reads as 0, and so does any byte at or
// beyond the end of the buffer: the high byte of a trailing half cell is 0.
inline CellBytes cellAt(const MapLayer& layer, std::int64_t offset) {
  CellBytes cell;
  if (offset >= 0 && offset < layer.size) {
    const std::uint8_t* bytes = layer.bytes.get();
    cell.low = bytes[static_cast<std::size_t>(offset)];
    if (offset + 1 < layer.size) cell.high = bytes[static_cast<std::size_t>(offset + 1)];
  }
  return cell;
}

// A cell as the 16-bit value that the tile rules test.
inline std::int32_t cellValue(CellBytes cell) {
  return cell.low + 256 * cell.high;
}

// A byte taken as a signed 8-bit number (255 reads as -1), as a number to
// compute with.
inline std::int32_t signedByte(std::uint8_t byte) {
  return byte < 128 ? std::int32_t{byte} : std::int32_t{byte} - 256;
}

enum class LayerOutcome {
  NotOpened,     // not there
  NotAFile,      // a folder, a FIFO, a device or the like in its place
  Unreadable,    // there, but it may not be read: its permissions, or a program that holds it
  SizeDiffers,   // opened and measured, but its size is not the expected one; nothing read
  PastTheBound,  // larger than any layer may be (kMostLayerBytes); measured, nothing read
  TooLarge,      // no memory to hold it
  ReadShort,     // it delivered fewer bytes than it measured
  Refused,       // there, but its reader would not take it: see MapLayer::refusal
  Loaded,
};

// The most bytes a layer may have, in every front-end: four times the
// cells of the largest map a header allows in practice, and far past any
// map the old editor makes (127 x 127 cells is 32 KiB). A larger file is
// refused before a byte of it is read.
constexpr std::int64_t kMostLayerBytes = std::int64_t{16} * 1024 * 1024;

// Whether a reader that could not open a layer found nothing there, or
// found it and was refused.
constexpr bool layerIsThere(LayerOutcome outcome) {
  return outcome != LayerOutcome::NotOpened;
}
