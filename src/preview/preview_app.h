// The leveldata-preview program: reads its arguments, reads the level file,
// writes the page in one step and says what happened. Returns the exit
// status: 0 when the page is written, 1 on any error.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

constexpr int kPreviewWritten = 0;
constexpr int kPreviewFailed = 1;

// `arguments` excludes the program name. Messages go to `out`, errors to
// `errors`; with no argument at all (a double-click) it waits for a word on
// `input` before it returns, as the converter does.
int runPreview(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
               std::istream& input);
