/*
 * Writes the number straight into the block and the character right behind it, so the length
 * counts both.
 */
#include "text/fixed_text.h"

#include <charconv>

NumberText numberText(std::int64_t value, char after) {
  NumberText made;
  char* end = std::to_chars(made.block.data(), made.block.data() + made.block.size(), value).ptr;
  *end++ = after;
  made.length = static_cast<std::size_t>(end - made.block.data());
  return made;
}
