// Program entry: the settings dialog, or one of the subcommands.
#include "platform/memory.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
  LimitAllocatorArenas();
  return RunCommandLine(argc, argv);
}
