#include "platform/console.h"

void UseCallersConsole() {}  // standard output and error are the terminal's already
void UseBinaryStandardOutput() {}  // bytes are bytes
