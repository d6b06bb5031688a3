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
      // Blanks before a stray quote belong to no folder.
      {{L"C:\\My Maps  \" D:\\Other"}, {L"C:\\My Maps", L"D:\\Other"}},
      {{L"C:\\A \t\"D:\\B \""}, {L"C:\\A", L"D:\\B"}},
      {{L"  \" C:\\A"}, {L"C:\\A"}},
      {{L"\""}, {}},
      {{L""}, {L""}},  // an empty argument is the user's, and stays
  };
  for (const Case& c : cases) EXPECT_EQ(splitAtStrayQuotes(c.given), c.taken);
}

}  // namespace

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// A device that takes part of a block at a time: a pipe read slowly, its
// writes cut short by a timer's signal again and again. The rest of each
// block must follow what was taken, never the start of the block again.
TEST(WriteToFile, APartWrittenBlockIsFollowedByItsRest) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  struct sigaction quiet {};
  quiet.sa_handler = [](int) {};  // no SA_RESTART: a write is cut short
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &quiet, &previous), 0);
  const itimerval often{{0, 200}, {0, 200}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &often, nullptr), 0);
  std::string sent(8 << 20, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i)
    sent[i] = static_cast<char>((i * 7 + i / 251) & 255);
  std::string received;
  std::thread reader([&] {
    char piece[1000];
    for (ssize_t n; (n = read(ends[0], piece, sizeof piece)) != 0;) {
      if (n > 0) received.append(piece, static_cast<std::size_t>(n));
    }
  });
  NativeFile file;
  file.descriptor = ends[1];
  std::error_code error;
  EXPECT_TRUE(writeToFile(file, sent.data(), sent.size(), error)) << error.message();
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  close(ends[1]);
  reader.join();
  close(ends[0]);
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent) << "the bytes arrived out of order or twice";
}

}  // namespace
