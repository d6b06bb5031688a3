#include "text/line_fit.h"

#include <array>

#include "text/unicode.h"
#include "text/utf8.h"

namespace {

// The columns of the character at the start of `text`, and its length in
// bytes: a byte that is no UTF-8 takes one column, as the console shows it
// escaped anyway.
std::size_t columnsAt(std::string_view text, std::size_t& length) {
  std::uint32_t codePoint = 0;
  length = decodeUtf8(text, codePoint);
  if (length == 0) {
    length = 1;
    return 1;
  }
  return columnWidth(codePoint);
}

// Where a line may break: before the character at `at` (a space, dropped).
enum Rank : std::size_t { Outside, Inside, AnySpace };
constexpr std::size_t kRanks = 3;

// The best place to break `text` so that the line before it takes at most
// `room` columns: the index of the blank to break at, or 0 for none.
std::size_t breakWithin(std::string_view text, std::size_t room) {
  std::array<std::size_t, kRanks> last{};
  std::array<std::size_t, kRanks> lastColumns{};  // the columns before each
  std::size_t columns = 0;                        // before text[i]
  std::size_t firstPast = 0;                      // the first blank past the room, if nothing fits
  int depth = 0;
  bool words = false;  // an indent's spaces are no place to break
  for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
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
      const Rank rank = !separated ? AnySpace : depth == 0 ? Outside : Inside;
      last[rank] = i;
      lastColumns[rank] = columns;
    }
    columns += columnsAt(text.substr(i), length);
  }
  // A break in the first half of the room would leave a short line: the
  // best kind in the second half comes first.
  for (std::size_t rank = 0; rank < kRanks; ++rank) {
    if (last[rank] != 0 && 2 * lastColumns[rank] >= room) return last[rank];
  }
  for (const std::size_t at : last) {
    if (at != 0) return at;
  }
  return firstPast;
}

}  // namespace

std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
    columns += columnsAt(text.substr(at), length);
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
    room = columns > columnsOf(indent) ? columns - columnsOf(indent) : 1;
  }
  fitted.append(line);
  return fitted;
}
