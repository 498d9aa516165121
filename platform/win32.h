// Private to platform/: what the Windows backends share.
#pragma once

#include <windows.h>

#include <string>

// The show window while it exists (the sound device cooperates with it),
// otherwise null.
HWND ShowWindowHandle();

// The window class every show window and hidden GL window belongs to.
constexpr const char* kWindowClassName = "OpenGL";

// Text of a system error code, without the trailing line break.
std::string SystemErrorText(DWORD code);
