/*
 * Drives a new file through its life against real files in a scratch folder: opening makes a
 * partial file beside the destination, bytes go in through its sink, and finish either puts it in
 * place or discards it, answering with a FileEnd. The fixture puts an old level file at the
 * destination before each of its tests, and they then compare content, permissions and the
 * folder's list of names. That list matters as much as the content, since a leftover partial file
 * shows up nowhere else. A last test checks the wording of system errors by itself.
 */
#include "files/new_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "page/page_mark.h"
#include "platform/platform.h"
#include "support/partial_names.h"
#include "support/scratch_folder.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// A destination in a scratch folder that already holds an old file.
struct OnDisk : ::testing::Test {
  // Must stay declared before level, whose initialiser reads it: members are initialised in the
  // order of declaration.
  ScratchFolder scratch;
  const fs::path level = scratch / "leveldata.txt";
  // Longer than any text the tests write in its place, so a new file written over the old bytes
  // without cutting them off would leave a tail of x's and fail the comparison.
  const std::string old = std::string(5000, 'x');
  void SetUp() override { writeFile(level, old); }
  std::vector<std::string> names() const { return scratch.names(); }
  static void write(NewFile& file, const std::string& text) { putBytes(file.sink, text); }
};

TEST_F(OnDisk, TheOldFileStaysUntilTheNewOneIsCompleteThenIsReplacedWhole) {
  NewFile file = openNewFileOnDisk(level);
  ASSERT_TRUE(sinkGiven(file.sink)) << file.failure;
  write(file, "miners{\r\n}\r\n");
  // The partial file is read back below by its path while the sink is still open, so bytes held in
  // a buffer have to be pushed out first.
  flushBytes(file.sink);
  EXPECT_EQ(readFile(level), old);
  ASSERT_EQ(names().size(), 2u);
  // Index 1 relies on the names coming sorted: "leveldata.txt" is a prefix of the partial name and
  // so comes before it.
  const std::string partial = names()[1];
  // "leveldata.txt.", eight hex digits, ".partial"
  EXPECT_EQ(partial.size(), std::string("leveldata.txt.12345678.partial").size()) << partial;
  // The prefix with its dot takes characters 0 to 13 and the digits 14 to 21, so the ending starts
  // at 22.
  EXPECT_EQ(partial.substr(0, 14), "leveldata.txt.");
  EXPECT_EQ(partial.substr(22), ".partial");
  EXPECT_EQ(readFile(scratch / partial), "miners{\r\n}\r\n");
  EXPECT_EQ(file.finish(true).end, FileEnd::InPlace);
  EXPECT_EQ(readFile(level), "miners{\r\n}\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

TEST_F(OnDisk, AFileThrownAwayOrNeverFinishedLeavesTheOldOneAndNoTrace) {
  {
    // The inner block makes both objects go out of scope before the folder is looked at, so the
    // destructor's clean-up is covered by the checks after it.
    NewFile dropped = openNewFileOnDisk(level);
    write(dropped, "half");
    EXPECT_EQ(dropped.finish(false).end, FileEnd::Dropped);
    // Gets no call to finish: its destructor alone has to remove the partial file.
    NewFile forgotten = openNewFileOnDisk(level);
    write(forgotten, "half");
  }
  EXPECT_EQ(readFile(level), old);
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

// Two runs at once each write a file of their own; each puts only its own in
// place, and the one that finishes last stays.
TEST_F(OnDisk, TwoNewFilesForOneDestinationDoNotMeet) {
  NewFile first = openNewFileOnDisk(level);
  NewFile second = openNewFileOnDisk(level);
  write(first, "first");
  write(second, "second");
  // The destination and one partial file for each of the two.
  EXPECT_EQ(names().size(), 3u);
  // Finished in the reverse order of opening, so the result shows that the last finish decides,
  // not the last opening.
  EXPECT_EQ(second.finish(true).end, FileEnd::InPlace);
  EXPECT_EQ(readFile(level), "second");
  EXPECT_EQ(first.finish(true).end, FileEnd::InPlace);
  EXPECT_EQ(readFile(level), "first");
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

// A name that is taken, even by a link to nowhere, is never written through.
TEST_F(OnDisk, ExclusiveCreationRefusesAnyExistingName) {
  writeFile(scratch / "victim", std::string("keep me"));
  fs::create_symlink(scratch / "victim", scratch / "link");
  // Creation that followed this link would succeed and make "nowhere", which is why its absence is
  // checked at the end.
  fs::create_symlink(scratch / "nowhere", scratch / "dangling");
  std::error_code error;
  const Folder folder = openFolder(scratch.path, error);
  ASSERT_TRUE(folder) << error.message();
  for (const char* name : {"link", "dangling", "victim", "leveldata.txt"}) {
    NativeFile file;
    EXPECT_FALSE(createNewFile(*folder, name, file, error)) << name;
    // The reason matters as well as the refusal: a caller can tell a taken name, worth another
    // try, from a folder that takes no files.
    EXPECT_EQ(error, std::errc::file_exists) << name;
    EXPECT_FALSE(isOpen(file));
  }
  EXPECT_EQ(readFile(scratch / "victim"), "keep me");
  EXPECT_FALSE(fs::exists(scratch / "nowhere"));
}

TEST_F(OnDisk, AReadOnlyDestinationIsKeptByteForByteAndModeForMode) {
  // A rename needs write permission on the folder, not on the file it replaces, so the system
  // would not protect this file; finish has to look at its mode itself.
  fs::permissions(level, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  NewFile file = openNewFileOnDisk(level);
  write(file, "new");
  EXPECT_EQ(file.finish(true).end, FileEnd::KeptReadOnly);
  EXPECT_EQ(readFile(level), old);
  EXPECT_EQ(fs::status(level).permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

// A destination that is a link to a read-only file: the link is replaced by
// the new file, and the file it named stays as it was, read-only.
TEST_F(OnDisk, ALinkToAReadOnlyFileIsReplacedAndItsTargetKept) {
  fs::remove(level);
  writeFile(scratch / "target.txt", std::string("theirs"));
  fs::permissions(scratch / "target.txt", fs::perms::owner_read);
  // The target is relative, so it resolves against the link's own folder, not the working
  // directory.
  fs::create_symlink("target.txt", level);
  NewFile file = openNewFileOnDisk(level);
  write(file, "new");
  EXPECT_EQ(file.finish(true).end, FileEnd::InPlace);
  // symlink_status does not follow links, so this shows that the entry itself is now a regular
  // file; a plain status would also accept a link to one.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(level)));
  EXPECT_EQ(readFile(level), "new");
  EXPECT_EQ(readFile(scratch / "target.txt"), "theirs");
  EXPECT_EQ(fs::status(scratch / "target.txt").permissions(), fs::perms::owner_read);
}

TEST_F(OnDisk, AFolderInTheWayIsLeftAloneAndNamedInTheFailure) {
  fs::remove(level);
  fs::create_directory(level);
  // Gives the folder content that would be missed if the way were cleared for the new file.
  writeFile(level / "keep.txt", std::string("mine"));
  NewFile file = openNewFileOnDisk(level);
  write(file, "new");
  const FileOutcome outcome = file.finish(true);
  ASSERT_EQ(outcome.end, FileEnd::Failed);
  const std::string& said = outcome.failure;
  // The partial name in the middle differs from run to run and the system's reason follows at the
  // end, so only the fixed parts of the message are compared.
  EXPECT_EQ(said.substr(0, 8), "Putting ") << said;
  EXPECT_NE(said.find(" in place of " + level.string() + " failed: "), std::string::npos) << said;
  EXPECT_EQ(readFile(level / "keep.txt"), "mine");
  // The one name left is the folder itself: a failed finish also removes its partial file.
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

TEST_F(OnDisk, AFolderThatTakesNoFileIsReportedAtTheStart) {
  const fs::path nowhere = scratch / "missing-folder" / "leveldata.txt";
  NewFile file = openNewFileOnDisk(nowhere);
  EXPECT_FALSE(sinkGiven(file.sink));
  // The digits of the partial name are not known beforehand, so they are masked before the whole
  // message is compared.
  EXPECT_EQ(maskPartialNames(file.failure),
            "Making " + nowhere.string() + ".XXXXXXXX.partial failed: No such file or directory");
  // Finishing after a failed opening is allowed and reports the failure again, even when asked to
  // keep the file.
  EXPECT_EQ(file.finish(true).end, FileEnd::Failed);
}

// The new file keeps what the old one had of access: its permission bits,
// never wider, and its owner and group where this process may set them.
TEST_F(OnDisk, TheNewFileTakesTheOldOnesModeAndOwner) {
  using fs::perms;
  // In octal 0600, 0640, 0604 and 0760. Each lets the owner write, as a read-only file would be
  // kept instead of replaced. The last has group write, which a common umask of 022 would strip
  // from a newly created file, so the mode has to be set explicitly.
  const perms modes[] = {perms::owner_read | perms::owner_write,
                         perms::owner_read | perms::owner_write | perms::group_read,
                         perms::owner_read | perms::owner_write | perms::others_read,
                         perms::owner_all | perms::group_read | perms::group_write};
  for (const perms mode : modes) {
    // From the second round on, the old file is the one the round before put in place.
    fs::permissions(level, mode);
    NewFile file = openNewFileOnDisk(level);
    write(file, "new");
    ASSERT_EQ(file.finish(true).end, FileEnd::InPlace);
    EXPECT_EQ(fs::status(level).permissions(), mode) << static_cast<int>(mode);
    EXPECT_EQ(readFile(level), "new");
  }
  // The skip returns from the test here, after the mode checks above have already run for every
  // user.
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to someone else";
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(chown(level.c_str(), kNobody, kNobody), 0);
  fs::permissions(level, perms::owner_read | perms::owner_write | perms::group_read);
  NewFile file = openNewFileOnDisk(level);
  write(file, "theirs");
  ASSERT_EQ(file.finish(true).end, FileEnd::InPlace);
  struct stat info {};
  ASSERT_EQ(stat(level.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNobody);
  // The mask drops the file type bits that st_mode also carries, leaving the permissions to
  // compare.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A page takes the place only of a page of the tool's; anything else there
// is kept, and a FIFO there is never opened.
TEST_F(OnDisk, APageReplacesOnlyAPage) {
  const fs::path page = scratch / "view.html";
  struct Case {
    const char* name;
    // A plain function pointer, so the stages can be lambdas without captures and get the path as
    // an argument. A failed ASSERT inside one returns from that lambda, not from the test.
    void (*stage)(const fs::path& page);
    FileEnd end;
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}, FileEnd::InPlace},
      {"a page of the tool's",
       [](const fs::path& p) { writeFile(p, std::string(kPageOpening) + "<title>x</title>\n"); },
       FileEnd::InPlace},
      {"a page of an earlier version's",
       [](const fs::path& p) {
         // Earlier pages are known by a start and an end with text between them, here "Levels", so
         // they can't be matched as one fixed string.
         writeFile(p, std::string(kEarlierPageStart) + "Levels" + std::string(kEarlierPageEnd) +
                          ": its type\n");
       },
       FileEnd::InPlace},
      // Hand-written pages that only mention the mark are the user's.
      {"the mark in a comment",
       [](const fs::path& p) {
         writeFile(p, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<!-- " +
                          std::string(kPageMark) + " -->\n<title>My notes</title>\n");
       },
       FileEnd::KeptNotTheTools},
      {"the mark in a code element's text",
       [](const fs::path& p) {
         // Holds the mark twice, once escaped as visible text and once as it is, and neither makes
         // the page the tool's.
         writeFile(p,
                   "<!DOCTYPE html>\n<p>The tool marks its pages with <code>&lt;meta "
                   "name=\"generator\" content=\"map2leveldata\"&gt;</code> and " +
                       std::string(kPageMark) + "</p>\n");
       },
       FileEnd::KeptNotTheTools},
      {"the mark in a style comment",
       [](const fs::path& p) {
         writeFile(p, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<style>/* " +
                          std::string(kPageMark) + " */</style>\n");
       },
       FileEnd::KeptNotTheTools},
      {"the mark after the page's end",
       [](const fs::path& p) {
         writeFile(p, "<!DOCTYPE html>\n<html lang=\"en\"><body>mine</body></html>\n" +
                          std::string(kPageMark) + "\n");
       },
       FileEnd::KeptNotTheTools},
      {"the tool's opening with its line ends changed",
       [](const fs::path& p) {
         // The same words with \r\n fail to match at the first line end, so a page whose line ends
         // were converted counts as the user's.
         writeFile(p,
                   "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta "
                   "charset=\"utf-8\">\r\n" +
                       std::string(kPageMark) + "\r\n");
       },
       FileEnd::KeptNotTheTools},
      {"a page of someone else's",
       [](const fs::path& p) { writeFile(p, std::string("<!DOCTYPE html>\n<p>")); },
       FileEnd::KeptNotTheTools},
      {"a mark past the page's first kilobyte",
       [](const fs::path& p) {
         // The first line is 16 bytes, so the mark begins at byte 1040.
         writeFile(p, "<!DOCTYPE html>\n" + std::string(1024, ' ') +
                          "<meta name=\"generator\" content=\"map2leveldata\">");
       },
       FileEnd::KeptNotTheTools},
      {"a level file", [](const fs::path& p) { writeFile(p, std::string("tiles{\r\n}\r\n")); },
       FileEnd::KeptNotTheTools},
      {"a page's first bytes",
       [](const fs::path& p) { writeFile(p, std::string("<!DOCTYPE htm")); },
       FileEnd::KeptNotTheTools},
      {"an empty file", [](const fs::path& p) { writeFile(p, std::string()); },
       FileEnd::KeptNotTheTools},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       FileEnd::KeptNotTheTools},
  };
  for (const Case& c : cases) {
    // Clears what the case before left, be it a page or a FIFO; removing a name that is not there
    // is no error.
    fs::remove(page);
    c.stage(page);
    // Opening a FIFO to read waits for a writer and would hang the test, so only a regular file is
    // read.
    const std::string before = fs::is_regular_file(page) ? readFile(page) : "";
    NewFile file = openNewFileOnDisk(page, ReplaceRule::OnlyAPage);
    write(file, "<!DOCTYPE html>new");
    EXPECT_EQ(file.finish(true).end, c.end) << c.name;
    if (c.end == FileEnd::InPlace) {
      EXPECT_EQ(readFile(page), "<!DOCTYPE html>new") << c.name;
    } else if (fs::is_regular_file(page)) {
      EXPECT_EQ(readFile(page), before) << c.name;
    }
    // Holds for every case, kept or replaced: view.html is there and no partial file is left
    // beside it.
    EXPECT_EQ(names(), (std::vector<std::string>{"leveldata.txt", "view.html"})) << c.name;
  }
}

// A partial name that is taken is passed over for the next; sixteen taken
// ones give up with the system's reason.
TEST_F(OnDisk, APartialNameThatIsTakenIsPassedOver) {
  writeFile(scratch / "leveldata.txt.00000001.partial", std::string("another run's"));
  std::error_code error;
  const Folder folder = openFolder(scratch.path, error);
  // The opening draws its numbers from the function it is given: 1 yields 00000001, which is
  // taken, and the next call yields 2 and the free name 00000002.
  std::uint64_t next = 1;
  const auto clashOnce = [&next] { return next++; };
  NewFile file = openNewFileIn(folder, "leveldata.txt", ReplaceRule::AnyFile, clashOnce);
  ASSERT_TRUE(sinkGiven(file.sink)) << file.failure;
  EXPECT_TRUE(fs::exists(scratch / "leveldata.txt.00000002.partial"));
  write(file, "mine");
  EXPECT_EQ(file.finish(true).end, FileEnd::InPlace);
  EXPECT_EQ(readFile(level), "mine");
  // The clashing file belongs to someone else, so neither the opening nor the finish may remove or
  // fill it.
  EXPECT_EQ(readFile(scratch / "leveldata.txt.00000001.partial"), "another run's");

  // Each try meets the same taken name, so the opening has to stop after a bounded number of tries
  // instead of looping for ever.
  const auto alwaysOne = [] { return std::uint64_t{1}; };
  NewFile never = openNewFileIn(folder, "leveldata.txt", ReplaceRule::AnyFile, alwaysOne);
  EXPECT_FALSE(sinkGiven(never.sink));
  // Only a bare name was passed in, yet the message gives the full path, so the folder's path has
  // to come from the opened folder.
  EXPECT_EQ(never.failure, "Making " + (scratch / "leveldata.txt.00000001.partial").string() +
                               " failed: File exists");
  EXPECT_EQ(never.finish(true).end, FileEnd::Failed);
  EXPECT_EQ(readFile(level), "mine");
}

TEST(ReasonText, DropsTheFullStopAndLineEndSomeSystemsAdd) {
  // An empty code stands for no error, and its system text would read like a success, so it gets
  // words of its own.
  EXPECT_EQ(reasonText({}), "no reason given");
  EXPECT_EQ(reasonText(std::make_error_code(std::errc::no_space_on_device)),
            "No space left on device");
}

}  // namespace
