/*
 * Splits a command line into options and operands by a table of specs, then answers questions
 * about the result. Options are stored under the spec's main name, so lookups by that name also
 * find an alias.
 */
#include "cli/options.h"

#include "platform/platform.h"

bool parseCommandLine(const std::vector<std::filesystem::path>& arguments,
                      std::span<const OptionSpec> specs, CommandLine& line, std::string& error) {
  line = CommandLine{};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string text = utf8Text(arguments[i]);
    // A lone "-" is an operand. Operands do not end the options, so an option may still follow
    // one.
    if (optionsEnded || text.size() < 2 || text[0] != '-') {
      line.operands.push_back(arguments[i]);
      continue;
    }
    if (text == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSpec* known = nullptr;
    for (const OptionSpec& s : specs) {
      if (text == s.name || (!s.alias.empty() && text == s.alias)) known = &s;
    }
    if (known == nullptr) {
      error = "unknown option " + consoleText(arguments[i]);
      return false;
    }
    ParsedOption option{known->name, std::nullopt};
    if (!known->valueMissing.empty()) {
      if (i + 1 == arguments.size()) {
        error = std::string(known->valueMissing);
        return false;
      }
      // The next argument is taken as it stands, even "--" or one that looks like an option.
      option.value = arguments[++i];
    }
    line.options.push_back(option);
  }
  return true;
}

bool hasOption(const CommandLine& line, std::string_view name) {
  for (const ParsedOption& option : line.options) {
    if (option.name == name) return true;
  }
  return false;
}

std::optional<std::filesystem::path> optionValue(const CommandLine& line, std::string_view name) {
  std::optional<std::filesystem::path> value;
  for (const ParsedOption& option : line.options) {
    // Keeps overwriting, so the last use wins.
    if (option.name == name) value = option.value;
  }
  return value;
}

#ifndef MAP2LEVELDATA_VERSION
#define MAP2LEVELDATA_VERSION "unknown"  // a build outside the project's CMake
#endif

std::string_view programVersion() {
  return MAP2LEVELDATA_VERSION;
}
