#include "cli/options.h"

#include <gtest/gtest.h>

namespace {

constexpr OptionSpec kSpecs[] = {
    {"--help", "-h", ""},
    {"--trace", "", ""},
    {"-o", "", "-o needs the name of the page to write"},
};

// Each command line and what it parses into: its options in the order
// given, its operands, or its error.
TEST(ParseCommandLine, OptionsOperandsAndErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> options;  // names, then "=value" for a value
    std::vector<std::string> operands;
    std::string error;
  };
  const Case cases[] = {
      {{"Campaign"}, {}, {"Campaign"}, ""},
      // A lone "-" is a name (a folder called "-"), not an option.
      {{"-"}, {}, {"-"}, ""},
      // "--" ends the options: what follows is a name, however it begins.
      {{"--", "-level.txt", "--trace"}, {}, {"-level.txt", "--trace"}, ""},
      {{"--trace", "--", "--"}, {"--trace"}, {"--"}, ""},
      // An option given twice is there twice; the last value counts.
      {{"--trace", "A", "--trace"}, {"--trace", "--trace"}, {"A"}, ""},
      {{"-o", "a.html", "-o", "b.html", "x.txt"}, {"-o=a.html", "-o=b.html"}, {"x.txt"}, ""},
      {{"-h"}, {"--help"}, {}, ""},
      {{"-o"}, {}, {}, "-o needs the name of the page to write"},
      {{"--colour"}, {}, {}, "unknown option --colour"},
      {{"-x", "Campaign"}, {}, {}, "unknown option -x"},
  };
  for (const Case& c : cases) {
    std::vector<std::filesystem::path> arguments(c.arguments.begin(), c.arguments.end());
    CommandLine line;
    std::string error;
    const bool parsed = parseCommandLine(arguments, kSpecs, line, error);
    EXPECT_EQ(parsed, c.error.empty()) << c.arguments.front();
    EXPECT_EQ(error, c.error);
    if (!parsed) continue;
    std::vector<std::string> options, operands;
    for (const ParsedOption& o : line.options) {
      options.push_back(std::string(o.name) + (o.value ? "=" + o.value->string() : ""));
    }
    for (const auto& operand : line.operands) operands.push_back(operand.string());
    EXPECT_EQ(options, c.options) << c.arguments.front();
    EXPECT_EQ(operands, c.operands) << c.arguments.front();
  }
  CommandLine twice;
  std::string error;
  ASSERT_TRUE(parseCommandLine({"-o", "a.html", "-o", "b.html"}, kSpecs, twice, error));
  EXPECT_EQ(optionValue(twice, "-o"), std::filesystem::path("b.html"));
}

}  // namespace
