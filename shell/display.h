// The show's window and GL context: sizes, the fullscreen switch with its
// fallback question, the window procedure, the initial GL state and the
// shutdown that tolerates any missing handle.
#pragma once

#include "core/display_state.h"
#include "core/settings.h"
#include "platform/display.h"

extern const char* const kWindowTitle;  // "Veltrane 64K intro by Halvork"

// Opens the window from the settings; false after the failure was reported.
bool OpenDisplay(const DemoSettings& settings);
// The steps of opening, with every message on the way.
bool CreateDemoWindow(const char* title, int width, int height, int bits, bool fullscreenWanted);
// Releases whatever exists of the display, reporting each failing step.
void CloseDisplay();
// Swap interval 1 when on, 0 when off, if the driver lets us choose.
void SetSwapInterval(bool on);
// A headless display of the given size with a current context (tools, tests).
bool OpenHeadlessDisplay(int width, int height);
// The same for a command: also runs the capability check; on failure says
// why on stderr ("veltrane COMMAND: ...") and leaves nothing open.
bool OpenHeadlessCommandDisplay(const char* command, int width, int height);

// Viewport and projection for a window of this size (45 degrees, far 100).
void InitViewport(int width, int height);
void InitGlState();

// The window procedure: close requests, Escape and the loss of the window
// ask for the quit event and are remembered as a quit request; every key is
// swallowed.
void HandleWindowEvent(const WindowEvent& event);
// Where window events are not dispatched (the loading screen): takes every
// waiting event off the queue, acting only on the quit requests among them.
// True when a quit has been asked for, now or earlier (a signal included).
bool PollQuitRequest();
