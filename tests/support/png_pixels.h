// Reads the pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced),
// for checking what a browser drew. Uses zlib for the image data.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t channels = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, `channels` bytes a pixel

  std::array<int, 3> rgb(std::uint32_t x, std::uint32_t y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * channels;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
  }
};

inline std::uint32_t bigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The value PNG's filter `filter` predicts from the bytes left (a), above
// (b) and above left (c); -1 for a filter that is none of the five.
inline int pngPrediction(std::uint8_t filter, int a, int b, int c) {
  switch (filter) {
    case 0: return 0;
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) / 2;
    case 4: {
      const int p = a + b - c;
      const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
    }
    default: return -1;
  }
}

// The image's pixels from its inflated rows, each a filter byte and its bytes.
inline bool unfilterPng(const std::vector<std::uint8_t>& raw, PngImage& image) {
  const std::size_t stride = image.width * image.channels;
  image.pixels.assign(stride * image.height, 0);
  const std::size_t bpp = image.channels;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* line = &raw[y * (stride + 1) + 1];
    std::uint8_t* out = &image.pixels[y * stride];
    const std::uint8_t* up = y > 0 ? &image.pixels[(y - 1) * stride] : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int predicted = pngPrediction(filter, i >= bpp ? out[i - bpp] : 0, up ? up[i] : 0,
                                          up && i >= bpp ? up[i - bpp] : 0);
      if (predicted < 0) return false;
      out[i] = static_cast<std::uint8_t>(line[i] + predicted);
    }
  }
  return true;
}

// False when the file is no PNG of the kinds above.
inline bool readPng(const std::string& path, PngImage& image) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  if (file.size() < 8 || file[1] != 'P' || file[2] != 'N' || file[3] != 'G') return false;
  std::vector<std::uint8_t> compressed;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = bigEndian32(&file[at]);
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      image.width = bigEndian32(data);
      image.height = bigEndian32(data + 4);
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) return false;
      image.channels = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + length);
    }
    at += 12 + length;
  }
  std::vector<std::uint8_t> raw((image.width * image.channels + 1) * image.height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, compressed.data(), static_cast<uLong>(compressed.size())) !=
      Z_OK) {
    return false;
  }
  return unfilterPng(raw, image);
}

}  // namespace testing_support
