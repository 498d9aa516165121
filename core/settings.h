// The settings the user chose in the dialog (or on the command line).
#pragma once

#include <string>

struct DemoSettings {
  bool vsync = true;         // swap interval 1 instead of 0
  int resolutionIndex = 4;   // 1..7 into the resolution table; 0: the typed size below
  bool windowed = false;     // no display-mode change, captioned window
  bool speedUp = false;      // frames are not finished with glFinish
  bool soundPostFx = true;   // reverb, compressor and equaliser on the output
  bool saveSoundtrack = false;  // write the finished module to "Veltrane.xm"
  int typedWidth = 0;        // a size typed into the resolution box (index 0)
  int typedHeight = 0;
};

// Written by the Start handler (or the show command), read everywhere else.
extern DemoSettings demoSettings;

// The resolution list as the dialog shows it, index 1..7 ("640*480" ... "1280*1024").
constexpr int kResolutionCount = 7;
const char* ResolutionName(int index);

// Window size for a settings record: the table entry, the typed size for
// index 0 when it is positive, and otherwise 1280 x 720.
void WindowSizeFor(const DemoSettings& settings, int* width, int* height);

// Reads "W*H" (or "WxH") with both sides in 1..16384, blanks around allowed.
bool ParseSize(const std::string& text, int* width, int* height);

// Understands a typed resolution: a size that is a list entry gives its
// index, any other size readable by ParseSize gives index 0 with that size,
// and anything else falls back to index 4, "1280*720". Returns the index.
int ParseResolutionText(const std::string& text, int* width, int* height);
