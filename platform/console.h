// Where the commands' output goes. The Windows program is a windows (not a
// console) program, so that starting it opens only the settings dialog;
// started from a console with its output not redirected, it writes to that
// console instead.
#pragma once

void UseCallersConsole();
