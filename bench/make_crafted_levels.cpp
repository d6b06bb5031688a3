// Writes three level files of about a given size, each shaped to make the
// preview's memory or page grow faster than the file if anything could:
// many list lines, one long row over many short rows, and an unknown section
// of one-character lines.
//
// Usage: make_crafted_levels <folder> <bytes>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool writeLevel(const std::string& path, const std::string& head, const std::string& line,
                std::size_t count, const std::string& tail) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << head;
  for (std::size_t i = 0; i < count; ++i) out << line;
  out << tail;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_crafted_levels <folder> <bytes>\n";
    return 2;
  }
  const std::string folder = argv[1];
  const auto bytes = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  const std::size_t tokens = bytes / 5;  // "1," in the long row and "1,\n" in each short one
  std::string longRow = "tiles{\n";
  for (std::size_t i = 0; i < tokens; ++i) longRow += "1,";
  const bool written =
      writeLevel(folder + "/lists.txt", "tiles{\n1,\n}\nlandslidefrequency{\n", "20:1,1/\n",
                 bytes / 8, "}\n") &&
      writeLevel(folder + "/rows.txt", longRow + "\n", "1,\n", tokens - 1, "}\n") &&
      writeLevel(folder + "/unknown.txt", "tiles{\n1,\n}\nmystery{\n", "a\n", bytes / 2, "}\n");
  if (!written) {
    std::cerr << "cannot write into " << folder << "\n";
    return 1;
  }
  return 0;
}
