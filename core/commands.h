// Subcommands of the veltrane program. Each subsystem registers its own
// from a source file of its folder:
//
//   static const CommandRegistration kTextures{{"textures", "DIR",
//       "write every generated texture as raw bytes and PNG", "options...", RunTexturesCommand}};
#pragma once

#include <string>
#include <vector>

struct Command {
  const char* name;
  const char* arguments;  // synopsis after the name, e.g. "T OUT.png [--fps F]"
  const char* summary;    // one line for the command list
  const char* details;    // further lines for "veltrane NAME --help" (may be empty)
  int (*run)(int argc, char** argv);  // argv[0] is the command name; returns the exit code
};

struct CommandRegistration {
  explicit CommandRegistration(const Command& command);
};

// Registered commands, sorted by name.
std::vector<const Command*> RegisteredCommands();
const Command* FindCommand(const std::string& name);

void PrintUsage();
void PrintCommandHelp(const Command& command);
// Prints "veltrane NAME: message" and the usage line to stderr; returns 2.
int CommandLineError(const Command& command, const std::string& message);
// Prints "veltrane NAME: message" to stderr; returns 1 (the command failed).
int CommandFailure(const Command& command, const std::string& message);
// The commands that need no window, comma-separated.
std::string HeadlessCommandList();
