// The top-level command line: the settings dialog, help, or one command.
#include "shell/command_line.h"

#include <cstdio>
#include <cstring>

#include "core/commands.h"
#include "platform/window_system.h"
#include "shell/settings_dialog.h"

namespace {

// Turns the program's arguments into one action and an exit code. With none it runs the settings
// dialog, or returns 1 when there is no window system. Otherwise the first argument asks for help
// or names a command, and an unknown name returns 2.
bool IsHelpFlag(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

}  // namespace

int RunCommandLine(int argc, char** argv) {
  if (argc < 2) {
    if (!HasWindowSystem()) {
      std::fprintf(stderr,
                   "veltrane: no display to show the settings dialog on (%s); without one, use a headless command: "
                   "%s (see veltrane --help)\n",
                   WindowSystemProblem().c_str(), HeadlessCommandList().c_str());
      return 1;
    }
    RunSettingsDialog();
    return LastShowResult();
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
  for (int i = 2; i < argc; ++i) {
    if (IsHelpFlag(argv[i])) {
      PrintCommandHelp(*command);
      return 0;
    }
  }
  // The command sees its own name as argv[0]: `veltrane bench --scenes` arrives with argc 2, not
  // 3.
  return command->run(argc - 1, argv + 1);
}
