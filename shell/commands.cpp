// The command registry and the top-level command line.
#include "shell/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/window_system.h"
#include "shell/settings_dialog.h"

namespace {

// Collects commands as static CommandRegistration objects are constructed, then lists, finds and
// runs them by name. The list lives inside a function, so it is built on first use, whichever
// source file's statics are initialised first. Lookups walk it in registration order, while
// listings use a sorted copy. RunCommandLine picks a command and passes on its exit code.
std::vector<const Command*>& Registry() {
  static std::vector<const Command*> commands;
  return commands;
}

bool IsHelpFlag(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

std::string HeadlessCommandList() {
  std::string list;
  for (const Command* c : RegisteredCommands()) {
    if (std::strcmp(c->name, "show") == 0) continue;
    if (!list.empty()) list += ", ";
    list += c->name;
  }
  return list;
}

}  // namespace

// Only the address is kept, so the command must live as long as the registry, as a namespace-scope
// constant does.
CommandRegistration::CommandRegistration(const Command& command) { Registry().push_back(&command); }

// Sorting a copy makes the listing independent of initialisation order.
std::vector<const Command*> RegisteredCommands() {
  std::vector<const Command*> sorted = Registry();
  std::sort(sorted.begin(), sorted.end(),
            [](const Command* a, const Command* b) { return std::strcmp(a->name, b->name) < 0; });
  return sorted;
}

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
    // An empty arguments string adds no trailing space; it must not be null, since it is
    // dereferenced here.
    std::string synopsis = std::string(c->name) + (*c->arguments ? " " : "") + c->arguments;
    // At 29 characters the bench synopsis shares a line with its summary; loading's 62 push the
    // summary onto a second line, padded to the same column.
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

int RunCommandLine(int argc, char** argv) {
  if (argc < 2) {
    if (!HasWindowSystem()) {
      std::fprintf(stderr,
                   "veltrane: no display to show the settings dialog on (DISPLAY and WAYLAND_DISPLAY are not "
                   "set); without one, use a headless command: %s (see veltrane --help)\n",
                   HeadlessCommandList().c_str());
      return 1;
    }
    RunSettingsDialog();
    return 0;
  }
  if (IsHelpFlag(argv[1]) || std::strcmp(argv[1], "help") == 0) {
    PrintUsage();
    return 0;
  }
  const Command* command = FindCommand(argv[1]);
  if (!command) {
    std::fprintf(stderr, "veltrane: unknown command \"%s\" (see veltrane --help)\n", argv[1]);
    return 2;
  }
  // Help anywhere after the name wins: `bench --frames x -h` prints help and returns 0 before
  // --frames is parsed.
  for (int i = 2; i < argc; ++i) {
    if (IsHelpFlag(argv[i])) {
      PrintCommandHelp(*command);
      return 0;
    }
  }
  return command->run(argc - 1, argv + 1);
}
