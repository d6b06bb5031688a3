#include "page/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every length modulo 3, worked out by hand: 00 01 02 is 000000 000000
// 000100 000010, "AAEC"; a short last group is padded with "=".
TEST(Base64Text, EveryLengthModuloThree) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* text;
  };
  const Case cases[] = {
      {{}, ""},
      {{0}, "AA=="},
      {{0, 1}, "AAE="},
      {{0, 1, 2}, "AAEC"},
      {{0, 1, 2, 3}, "AAECAw=="},
      {{0, 1, 2, 3, 4}, "AAECAwQ="},
      {{255, 239, 190}, "/+++"},
      {{255, 239}, "/+8="},
      {{77, 97, 110}, "TWFu"},
  };
  for (const Case& c : cases) EXPECT_EQ(base64Text(c.bytes), c.text) << c.text;
}

}  // namespace
