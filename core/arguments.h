// A small parser for subcommand arguments: positional words, "--flag"
// switches and "--name VALUE" (or "--name=VALUE") options.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/commands.h"

struct ParsedArguments {
  std::vector<std::string> positional;
  std::set<std::string> flags;
  std::map<std::string, std::string> values;

  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
  // The option's value, or fallback when it was not given.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
};

// Parses argv[1..] of a command (argv[0] is its name). On an unknown option,
// a missing value or a positional count outside [minPositional,
// maxPositional], reports the error and returns false with *exitCode = 2.
bool ParseArguments(const Command& command, int argc, char** argv, std::initializer_list<const char*> flags,
                    std::initializer_list<const char*> valued, int minPositional, int maxPositional,
                    ParsedArguments* out, int* exitCode);

// Reads a whole decimal number ("12", "-0.5", "1e3"); false for anything
// else, blanks, hexadecimal, "inf" and "nan" included.
bool ParseNumber(const std::string& text, double* value);
// The same for a whole number in decimal digits.
bool ParseInteger(const std::string& text, long* value);

// Whether the file name ends in `extension` (".png"), in any letter case.
bool HasExtension(const std::string& path, const char* extension);

// Before a command's work: the output `path` must end in `extension`
// (unless null; else exit code 2) and be writable (platform/output_file.h;
// else exit code 1). False after saying why on stderr, with *exitCode.
bool CheckOutputArgument(const Command& command, const std::string& path, const char* extension, int* exitCode);
