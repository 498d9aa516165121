// The command registry, usage and help texts.
#include "core/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::vector<const Command*>& Registry() {
  // Created on the first call, so registrations that run as static constructors in other source
  // files find a list ready, whatever order those files are initialized in.
  static std::vector<const Command*> commands;
  return commands;
}

}  // namespace

std::string HeadlessCommandList() {
  std::string list;
  for (const Command* c : RegisteredCommands()) {
    // The show is the one command left out, being the one that needs a window.
    if (std::strcmp(c->name, "show") == 0) continue;
    if (!list.empty()) list += ", ";
    list += c->name;
  }
  return list;
}

CommandRegistration::CommandRegistration(const Command& command) { Registry().push_back(&command); }

std::vector<const Command*> RegisteredCommands() {
  // Sorts a copy; the registry keeps its registration order, which FindCommand searches.
  std::vector<const Command*> sorted = Registry();
  std::sort(sorted.begin(), sorted.end(),
            [](const Command* a, const Command* b) { return std::strcmp(a->name, b->name) < 0; });
  return sorted;
}

// Returns null for an unknown name; if two commands shared a name, the first registered would be
// found.
const Command* FindCommand(const std::string& name) {
  for (const Command* c : Registry())
    if (name == c->name) return c;
  return nullptr;
}

void PrintUsage() {
  std::printf(
      "Veltrane, a 64K intro by Halvork.\n\n"
      "usage: veltrane                  the settings dialog, then the show\n"
      "       veltrane COMMAND [ARGS]   one of the commands below\n"
      "       veltrane COMMAND --help   the command's options\n\ncommands:\n");
  for (const Command* c : RegisteredCommands()) {
    // The arguments text may be empty but not null, as its first character is read; an empty one
    // adds no trailing space.
    std::string synopsis = std::string(c->name) + (*c->arguments ? " " : "") + c->arguments;
    // A synopsis of up to 38 characters shares its line with the summary. A longer one gets its
    // own line, and the padded empty string below puts the summary in the same column.
    if (synopsis.size() <= 38)
      std::printf("  %-38s  %s\n", synopsis.c_str(), c->summary);
    else
      std::printf("  %s\n  %-38s  %s\n", synopsis.c_str(), "", c->summary);
  }
}

void PrintCommandHelp(const Command& command) {
  std::printf("usage: veltrane %s%s%s\n\n%s\n", command.name, *command.arguments ? " " : "", command.arguments,
              command.summary);
  if (command.details && *command.details) std::printf("\n%s\n", command.details);
}

int CommandLineError(const Command& command, const std::string& message) {
  std::fprintf(stderr, "veltrane %s: %s\nusage: veltrane %s %s\n", command.name, message.c_str(), command.name,
               command.arguments);
  return 2;
}

int CommandFailure(const Command& command, const std::string& message) {
  std::fprintf(stderr, "veltrane %s: %s\n", command.name, message.c_str());
  return 1;
}
