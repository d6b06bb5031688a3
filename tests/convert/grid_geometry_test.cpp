/*
 * Checks how the two size bytes of a map header become the signed source size, the padded size and
 * the side of the square grid. One table fixes the arithmetic for positive, zero and negative
 * sizes, and a loop confirms the padding rule for sizes 1 to 127. The last test covers the check
 * that comes before a conversion, which reads the sizes from a Surf layer and says whether a grid
 * can be made of them.
 */
#include "convert/grid_geometry.h"

#include <gtest/gtest.h>

#include "kit/map_builder.h"

namespace {

using namespace testing_support;

// The size bytes are held as 0 to 255 and narrowed in the test. The side is the larger padded
// size: 10 x 20 pads to 16 and 24, so the side is 24.
struct GeometryCase {
  int widthByte, heightByte;
  int sourceWidth, sourceHeight, paddedWidth, paddedHeight, side;
};

// Padded sizes are the next multiple of 8 strictly above; bytes 128 to 255 are negative.
const GeometryCase kGeometryCases[] = {
    {1, 1, 1, 1, 8, 8, 8},
    {7, 3, 7, 3, 8, 8, 8},
    {3, 2, 3, 2, 8, 8, 8},
    {8, 1, 8, 1, 16, 8, 16},
    {9, 15, 9, 15, 16, 16, 16},
    {16, 17, 16, 17, 24, 24, 24},
    {10, 20, 10, 20, 16, 24, 24},
    {40, 40, 40, 40, 48, 48, 48},
    {41, 47, 41, 47, 48, 48, 48},
    {120, 127, 120, 127, 128, 128, 128},
    {127, 127, 127, 127, 128, 128, 128},
    {5, 0, 5, 0, 8, 8, 8},
    {255, 3, -1, 3, 8, 8, 8},  // -1 + 8 - (-1)
    {248, 2, -8, 2, 0, 8, 8},
    {247, 2, -9, 2, 0, 8, 8},
    {240, 240, -16, -16, -8, -8, -8},
    {239, 128, -17, -128, -8, -120, -8},
    {128, 4, -128, 4, -120, 8, 8},
};

// Padding is size + 8 - size % 8, and the remainder of a negative size is negative or zero in C++.
// So 8 gives 16, -9 gives -9 + 8 + 1 = 0 and -17 gives -8.
TEST(GridGeometry, PadsEachSideToTheNextMultipleOfEightAbove) {
  for (const GeometryCase& c : kGeometryCases) {
    const GridGeometry g = computeGridGeometry(static_cast<std::uint8_t>(c.widthByte),
                                               static_cast<std::uint8_t>(c.heightByte));
    SCOPED_TRACE(std::to_string(c.widthByte) + " x " + std::to_string(c.heightByte));
    EXPECT_EQ(g.sourceWidth, c.sourceWidth);
    EXPECT_EQ(g.sourceHeight, c.sourceHeight);
    EXPECT_EQ(g.paddedWidth, c.paddedWidth);
    EXPECT_EQ(g.paddedHeight, c.paddedHeight);
    EXPECT_EQ(g.side, c.side);
  }
}

TEST(GridGeometry, EveryWorkingSizePadsAboveItselfToAMultipleOfEight) {
  for (int size = 1; size <= 127; ++size) {
    const int padded = paddedSize(size);
    EXPECT_EQ(padded % 8, 0) << size;
    EXPECT_GT(padded, size);
    // The padding is never 0: a multiple of 8 gains a full 8, as 8 to 16, while 7 gains just 1.
    EXPECT_LE(padded - size, 8);
  }
}

MapLayer surfOf(const Bytes& bytes) {
  return layerFromBytes("Surf.map", bytes);
}

TEST(GridGeometry, SaysWhichHeadersNoGridCanBeMadeOf) {
  struct Case {
    Bytes surf;
    GeometryCheck check;
  };
  // The shortest header that works: the width is at byte 8 and the height at byte 12, so 12 bytes
  // would lack the height.
  Bytes thirteen(13, 0);
  thirteen[8] = 4;
  thirteen[12] = 4;
  // A negative width or height is refused even when the side comes out positive, as with 240 x 3.
  // A zero width is refused too, but a zero height is usable.
  const Case cases[] = {
      {Bytes(12, 0), GeometryCheck::HeaderTooShort},
      {Bytes(), GeometryCheck::HeaderTooShort},
      {thirteen, GeometryCheck::Usable},
      {makeLayer(0, 5, {}), GeometryCheck::ZeroWidth},
      {makeLayer(240, 240, {}), GeometryCheck::NegativeSize},  // side -8
      {makeLayer(128, 128, {}), GeometryCheck::NegativeSize},  // side -120
      {makeLayer(240, 3, {}), GeometryCheck::NegativeSize},    // side 8, but not square
      {makeLayer(255, 255, {}), GeometryCheck::NegativeSize},  // side 8
      {makeLayer(248, 248, {}), GeometryCheck::NegativeSize},  // side 0
      {makeLayer(3, 128, {}), GeometryCheck::NegativeSize},
      {makeLayer(3, 0, {}), GeometryCheck::Usable},
      {makeLayer(1, 127, {}), GeometryCheck::Usable},
      {makeLayer(127, 127, {}), GeometryCheck::Usable},
  };
  for (const Case& c : cases) {
    GridGeometry g;
    EXPECT_EQ(gridGeometryFromSurf(surfOf(c.surf), g), c.check) << c.surf.size();
  }
}

}  // namespace
