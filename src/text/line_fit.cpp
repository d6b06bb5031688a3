#include "text/line_fit.h"

#include <array>

namespace {

// A byte that starts a character, not one that continues it: a column.
constexpr bool startsCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
}

// Where a line may break: before the character at `at` (a space, dropped).
enum Rank : std::size_t { Outside, Inside, AnySpace };
constexpr std::size_t kRanks = 3;

// The best place to break `text` so that the line before it takes at most
// `room` columns: the index of the blank to break at, or 0 for none.
std::size_t breakWithin(std::string_view text, std::size_t room) {
  std::array<std::size_t, kRanks> last{};
  std::size_t columns = 0;    // before text[i]
  std::size_t firstPast = 0;  // the first blank past the room, if nothing fits
  int depth = 0;
  bool words = false;  // an indent's spaces are no place to break
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (c != ' ') words = true;
    if (c == ' ' && words && i + 1 < text.size()) {
      if (columns > room) {
        firstPast = i;
        break;
      }
      const char before = text[i - 1];
      const bool separated =
          before == ',' || before == ';' || before == ':' || before == '.' || before == '!';
      last[!separated ? AnySpace : depth == 0 ? Outside : Inside] = i;
    }
    if (startsCharacter(c)) ++columns;
  }
  // A break in the first half of the room would leave a short line: the
  // best kind in the second half comes first.
  for (const std::size_t at : last) {
    if (at != 0 && 2 * at >= room) return at;
  }
  for (const std::size_t at : last) {
    if (at != 0) return at;
  }
  return firstPast;
}

}  // namespace

std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    if (startsCharacter(c)) ++columns;
  }
  return columns;
}

std::string fitToColumns(std::string_view line, std::size_t columns, std::string_view indent) {
  std::string fitted;
  std::size_t room = columns;
  while (columnsOf(line) > room) {
    const std::size_t at = breakWithin(line, room);
    if (at == 0) break;
    fitted.append(line.substr(0, at));
    fitted += '\n';
    fitted.append(indent);
    line.remove_prefix(at + 1);
    room = columns > indent.size() ? columns - indent.size() : 1;
  }
  fitted.append(line);
  return fitted;
}
