// Program entry: the settings dialog, or one of the subcommands.
#include "platform/console.h"
#include "platform/memory.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
  LimitAllocatorArenas();
  UseCallersConsole();
  return RunCommandLine(argc, argv);
}
