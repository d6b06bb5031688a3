// The IBM PC code page 437, in which a zip names its entries unless it flags
// them UTF-8 (Windows Explorer's zips do): its table is made at build time
// from the system's charmap (cmake/code_page_437.cmake), not typed here.
#pragma once

#include <cstdint>

// The code point of `byte` in code page 437 (bytes below 128 are ASCII).
std::uint32_t codePage437(std::uint8_t byte);
