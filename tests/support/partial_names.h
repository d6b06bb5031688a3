// The names of new files on their way to their place: the destination's
// name, a dot, eight hex digits of its own and ".partial". The digits differ
// from run to run, so expectations write them as XXXXXXXX.
#pragma once

#include <cctype>
#include <string>

namespace testing_support {

inline std::string maskPartialNames(std::string text) {
  const std::string suffix = ".partial";
  for (std::size_t at = text.find(suffix); at != std::string::npos;
       at = text.find(suffix, at + 1)) {
    if (at < 9 || text[at - 9] != '.') continue;
    bool hex = true;
    for (std::size_t i = at - 8; i < at; ++i) {
      hex = hex && std::isxdigit(static_cast<unsigned char>(text[i])) && !std::isupper(text[i]);
    }
    if (hex) text.replace(at - 8, 8, "XXXXXXXX");
  }
  return text;
}

inline bool isPartialName(const std::string& name, const std::string& destination) {
  return name.size() == destination.size() + 17 &&
         name.substr(0, destination.size()) == destination &&
         maskPartialNames(name) == destination + ".XXXXXXXX.partial";
}

}  // namespace testing_support
