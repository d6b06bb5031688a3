#include "platform/platform.h"

#include <gtest/gtest.h>

namespace {

// Windows turns `"C:\My Maps\" "D:\Other"` into the one argument
// `C:\My Maps" D:\Other`; each row is what the command line gave and what
// the program must take from it.
TEST(SplitAtStrayQuotes, GivesBackTheFoldersAQuotedBackslashRanTogether) {
  struct Case {
    std::vector<std::wstring> given;
    std::vector<std::wstring> taken;
  };
  const Case cases[] = {
      {{L"--no-wait", L"C:\\Maps"}, {L"--no-wait", L"C:\\Maps"}},
      {{L"C:\\My Maps\" D:\\Other"}, {L"C:\\My Maps", L"D:\\Other"}},
      {{L"C:\\My Maps\" D:\\Other\""}, {L"C:\\My Maps", L"D:\\Other"}},
      {{L"C:\\My Maps\"  \tD:\\Other Maps\""}, {L"C:\\My Maps", L"D:\\Other Maps"}},
      {{L"C:\\A\" D:\\B\" E:\\C\""}, {L"C:\\A", L"D:\\B", L"E:\\C"}},
      {{L"C:\\Only\""}, {L"C:\\Only"}},
      {{L"\""}, {}},
      {{L""}, {L""}},  // an empty argument is the user's, and stays
  };
  for (const Case& c : cases) EXPECT_EQ(splitAtStrayQuotes(c.given), c.taken);
}

}  // namespace
