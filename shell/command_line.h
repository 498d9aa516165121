// The program's command line.
#pragma once

// Runs the command line (argv[0] is the program); the program's exit code.
int RunCommandLine(int argc, char** argv);
