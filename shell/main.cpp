// Program entry: the settings dialog, or one of the subcommands.
#include "shell/command_line.h"

int main(int argc, char** argv) { return RunCommandLine(argc, argv); }
