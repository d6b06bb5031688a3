// A level file's page as the preview writes it, and its cells and data read
// back, for the tests of what a page holds.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "level/level_file.h"
#include "page/page_writer.h"
#include "support/page_cells.h"
#include "text/stream_bytes.h"

namespace testing_support {

// The page of `levelText`, or what went wrong: "unread: ..." or "unwritten".
inline std::string pageOf(const std::string& levelText, const std::string& name = "t.txt") {
  std::istringstream in(levelText);
  LevelFile level;
  LevelReadError error;
  if (!readLevelFile(streamSource(in), level, error))
    return "unread: " + describeReadError(name, error);
  std::ostringstream page;
  const PreviewPage prepared = preparePreviewPage(level, {name, "t.png", ""});
  if (writePreviewPage(level, prepared, streamSink(&page)) != PageWrite::Written)
    return "unwritten";
  EXPECT_EQ(page.str().size(), prepared.bytes) << "the page's size was foretold wrongly";
  return page.str();
}

inline DecodedPage decoded(const std::string& html) {
  DecodedPage page;
  std::string error;
  EXPECT_TRUE(decodePage(html, page, error)) << error;
  return page;
}

}  // namespace testing_support
