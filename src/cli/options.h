// The command line of both programs: options, each named once with whether
// it takes a value, and the operands after them, held as paths so that any
// name survives (on Windows they come from the UTF-16 command line).
// "--" ends the options, for a file or folder whose name starts with "-".
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OptionSpec {
  std::string_view name;          // "--help", "-o"
  std::string_view alias;         // "-h", or empty
  std::string_view valueMissing;  // when it takes a value: the error when none follows
};

struct ParsedOption {
  std::string_view name;  // the option's own name, whichever spelling was given
  std::optional<std::filesystem::path> value;
};

struct CommandLine {
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::filesystem::path> operands;
};

// Parses `arguments` against `specs`. False on an unknown option or a
// missing value, with `error` saying which.
bool parseCommandLine(const std::vector<std::filesystem::path>& arguments,
                      std::span<const OptionSpec> specs, CommandLine& line, std::string& error);

// Whether `name` was given, and the value of its last use.
bool hasOption(const CommandLine& line, std::string_view name);
std::optional<std::filesystem::path> optionValue(const CommandLine& line, std::string_view name);

// The version both programs print for --version.
std::string_view programVersion();
