// Where the commands' output goes. The Windows program is a windows (not a
// console) program, so that starting it opens only the settings dialog;
// started from a console with its output not redirected, it writes to that
// console instead.
#pragma once

void UseCallersConsole();

// Standard output carries bytes as they are (Windows would turn each
// line feed into CR LF): for a worker that hands its pictures up a pipe.
void UseBinaryStandardOutput();
