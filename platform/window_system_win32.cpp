// Windows always has its window system.
#include "platform/window_system.h"

bool HasWindowSystem() { return true; }
std::string WindowSystemProblem() { return ""; }
