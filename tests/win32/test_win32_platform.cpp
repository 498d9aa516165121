// The Windows platform layer under wine: the dialog template's bytes, the
// show window's class, styles and messages, DirectSound with its effects,
// child processes and the correctly rounded sin and cos.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/quit_request.h"
#include "music/sound.h"
#include "platform/audio.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/dialog_win32.h"
#include "platform/display.h"
#include "platform/win32.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/settings_dialog.h"
#include "tests/support/message_log.h"

namespace {

// --- Dialog 103 as a template ---

class TemplateReader {
 public:
  // Only a reference is kept, so the bytes must outlive the reader.
  explicit TemplateReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  // Low byte first: the bytes 34 12 read as 0x1234. The position moves on even past the end, where
  // At supplies zeros, so a template that is too short shows up in the final Position check
  // instead of reading out of bounds.
  uint16_t Word() {
    const uint16_t v = static_cast<uint16_t>(At(pos_) | At(pos_ + 1) << 8);
    pos_ += 2;
    return v;
  }
  uint32_t Dword() {
    // The low half is read in a statement of its own because the operands of | have no fixed order
    // of evaluation, and each Word call moves the position.
    const uint32_t low = Word();
    return low | uint32_t(Word()) << 16;
  }
  // Goes through int16_t to keep the sign: 0xFFFF reads as -1, not 65535.
  int Short() { return static_cast<int16_t>(Word()); }
  uint8_t Byte() { return At(pos_++); }
  // Reads 16-bit characters up to and including the zero word. Only the low byte of each is kept,
  // which is enough for the plain ASCII texts compared here; an empty text is a single zero word.
  std::string Text() {
    std::string s;
    for (uint16_t c = Word(); c != 0; c = Word()) s += static_cast<char>(c);
    return s;
  }
  // Rounds up to a multiple of four counted from the start of the template: 13 becomes 16, and 16
  // stays.
  void AlignDword() { pos_ = (pos_ + 3) & ~size_t(3); }
  size_t Position() const { return pos_; }

 private:
  uint8_t At(size_t i) const { return i < bytes_.size() ? bytes_[i] : 0; }
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

// One row per control, in template order. The members are not in the order of the template's
// fields; the test puts them in that order as it reads. Positions and sizes are in dialog units,
// not pixels.
struct ExpectedControl {
  uint32_t id;
  uint16_t classAtom;  // 0x80 button, 0x82 static, 0x85 combo box
  const char* text;
  int x, y, width, height;
  uint32_t style, exStyle;
};

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr uint32_t kCheckBox = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;

// The id 0xFFFFFFFF marks the group box and the static text, which no code has to address. The
// order of rows matters, since the test reads the controls one after another.
const ExpectedControl kExpectedControls[] = {
    {1007, 0x80, "Start", 15, 20, 104, 30, kChild | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {1008, 0x80, "Cancel", 15, 54, 104, 22, kChild | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {1009, 0x85, "", 129, 20, 70, 76, kChild | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0},
    {1010, 0x80, "windowed", 129, 37, 48, 10, kCheckBox, 0},
    {1011, 0x80, "Vsync", 129, 47, 35, 10, kCheckBox, 0},
    {0xFFFFFFFF, 0x80, "Options", 7, 7, 197, 99, kChild | BS_GROUPBOX | BS_CENTER, WS_EX_STATICEDGE | WS_EX_TRANSPARENT},
    {0xFFFFFFFF, 0x82, "Veltrane by Halvork, 2026", 55, 92, 113, 11, kChild | SS_CENTER | SS_CENTERIMAGE | WS_GROUP, 0},
    {1012, 0x80, "Speed Up! (possible some problems with rendering)", 19, 81, 180, 10, kCheckBox, 0},
    {1013, 0x80, "sound post fx", 129, 57, 60, 10, kCheckBox, 0},
    {1014, 0x80, "save soundtrack", 129, 67, 69, 10, kCheckBox, 0},
};

// Reads the template strictly front to back. Every read moves the position, so one missing or
// extra field makes the comparisons after it fail as well; the first failure is the one to look
// at.
TEST(DialogTemplate, MatchesDialog103) {
  const std::vector<uint8_t> bytes = BuildDialogTemplate(kSettingsDialog);
  TemplateReader r(bytes);
  EXPECT_EQ(r.Word(), 1);       // version
  EXPECT_EQ(r.Word(), 0xFFFF);  // extended
  EXPECT_EQ(r.Dword(), 0u);     // help id
  EXPECT_EQ(r.Dword(), uint32_t(WS_EX_STATICEDGE));
  EXPECT_EQ(r.Dword(), uint32_t(WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | DS_MODALFRAME | DS_3DLOOK |
                                DS_CENTER | DS_ABSALIGN | DS_SHELLFONT));
  const int count = r.Word();
  // Asserted rather than expected: the loop below reads ten controls whatever the template holds.
  ASSERT_EQ(count, 10);
  // Position, then size of the dialog, in dialog units.
  EXPECT_EQ(r.Short(), 0);
  EXPECT_EQ(r.Short(), 0);
  EXPECT_EQ(r.Short(), 211);
  EXPECT_EQ(r.Short(), 113);
  EXPECT_EQ(r.Word(), 0);  // no menu
  EXPECT_EQ(r.Word(), 0);  // the dialog class
  EXPECT_EQ(r.Text(), "Veltrane 64K intro ver1.01");
  // The font fields are present only because DS_SHELLFONT includes DS_SETFONT; without that style
  // the controls would follow the caption directly.
  EXPECT_EQ(r.Word(), 8);  // points
  EXPECT_EQ(r.Word(), FW_NORMAL);
  EXPECT_EQ(r.Byte(), 0);  // upright
  EXPECT_EQ(r.Byte(), DEFAULT_CHARSET);
  EXPECT_EQ(r.Text(), "MS Shell Dlg");
  for (const ExpectedControl& c : kExpectedControls) {
    SCOPED_TRACE(c.text);
    // Each control starts on a four-byte boundary, while the texts before it end on any even one.
    r.AlignDword();
    EXPECT_EQ(r.Dword(), 0u);  // help id
    EXPECT_EQ(r.Dword(), c.exStyle);
    EXPECT_EQ(r.Dword(), c.style);
    EXPECT_EQ(r.Short(), c.x);
    EXPECT_EQ(r.Short(), c.y);
    EXPECT_EQ(r.Short(), c.width);
    EXPECT_EQ(r.Short(), c.height);
    EXPECT_EQ(r.Dword(), c.id);
    // The marker 0xFFFF says that a class atom follows instead of a class name.
    EXPECT_EQ(r.Word(), 0xFFFF);  // a predefined class
    EXPECT_EQ(r.Word(), c.classAtom);
    EXPECT_EQ(r.Text(), c.text);
    EXPECT_EQ(r.Word(), 0);  // no creation data
  }
  // Nothing may be left over, nor may the reads have run past the end.
  EXPECT_EQ(r.Position(), bytes.size());
}

// The dialog manager made real controls of it: classes, no default push
// button, no system menu, and the caption.
struct SeenDialog {
  std::string caption;
  LONG style = 0;
  std::vector<std::string> classes;
  int defaultButtons = 0;
};

// Runs while the dialog is up, and records what it finds for the test to check afterwards. The
// click on Cancel comes last, and also when no dialog was found, so that the dialog can be left.
void LookAtDialog(void* user) {
  SeenDialog& seen = *static_cast<SeenDialog*>(user);
  // #32770 is the system's own class for dialogs. The search matches the whole title, so a hit
  // proves the caption.
  if (HWND dialog = FindWindowA("#32770", "Veltrane 64K intro ver1.01")) {
    seen.caption = "Veltrane 64K intro ver1.01";
    seen.style = GetWindowLongA(dialog, GWL_STYLE);
    // Walks the children from the top of the Z order down, which for a fresh dialog is the order
    // of the template.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char name[64] = {};
      GetClassNameA(child, name, sizeof name);
      seen.classes.push_back(name);
      // The low four bits are a button type only for buttons. The centred static text has
      // SS_CENTER, which is also 1, and would count as a default button without the test of the
      // class name.
      if (std::string(name) == "Button" && (GetWindowLongA(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
        ++seen.defaultButtons;
    }
  }
  DialogClick(kCancelButton);
}

TEST(DialogTemplate, ShownAsDialog103) {
  SeenDialog seen;
  SetDialogAutomation(LookAtDialog, &seen);
  EXPECT_EQ(RunSettingsDialog(), 0);
  EXPECT_EQ(seen.caption, "Veltrane 64K intro ver1.01");
  EXPECT_EQ(seen.style & WS_SYSMENU, 0);
  EXPECT_NE(seen.style & WS_CAPTION, 0);
  EXPECT_EQ(seen.classes, (std::vector<std::string>{"Button", "Button", "ComboBox", "Button", "Button", "Button",
                                                    "Static", "Button", "Button", "Button"}));
  EXPECT_EQ(seen.defaultButtons, 0);
}

// --- The show window ---

TEST(ShowWindow, ClassStylesAndMessages) {
  MessageLog log;
  SelectDisplayBackend(DisplayBackend::Window);
  CloseDisplay();  // nothing open yet (a command that never drew): nothing to complain about
  EXPECT_TRUE(log.messages().empty());
  DemoSettings s;
  s.windowed = true;
  s.resolutionIndex = 1;
  ASSERT_TRUE(OpenDisplay(s));
  HWND window = ShowWindowHandle();
  ASSERT_NE(window, nullptr);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  EXPECT_STREQ(name, "OpenGL");
  GetWindowTextA(window, name, sizeof name);
  EXPECT_STREQ(name, "Veltrane 64K intro by Halvork");
  const LONG style = GetWindowLongA(window, GWL_STYLE), exStyle = GetWindowLongA(window, GWL_EXSTYLE);
  // Only the named bits are compared, as the system adds others, such as WS_VISIBLE.
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
            WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(exStyle & (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE), WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  // The window keeps one device context for its whole life, which suits an OpenGL context bound to
  // it.
  EXPECT_EQ(GetClassLongA(window, GCL_STYLE) & CS_OWNDC, CS_OWNDC);
  RECT client;
  GetClientRect(window, &client);
  // The 640 x 480 are the drawing area; caption and frame come on top of that.
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_TRUE(IsWindowVisible(window));

  // Keys and the close request arrive through the window procedure; every
  // key is swallowed, Escape and closing ask for the quit.
  PostMessageA(window, WM_KEYDOWN, 'Q', 0);
  PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(window, WM_CLOSE, 0, 0);
  std::vector<WindowEvent> events;
  WindowEvent e;
  // Messages that the system adds by itself come out as Other and are left out, so exactly the
  // three posted ones remain, in the order they were posted.
  while (PeekWindowEvent(&e))
    if (e.kind != WindowEventKind::Other) events.push_back(e);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, WindowEventKind::KeyDown);
  EXPECT_EQ(events[0].key, 'Q');
  EXPECT_EQ(events[1].kind, WindowEventKind::KeyDown);
  EXPECT_EQ(events[1].key, kKeyEscape);
  EXPECT_EQ(events[2].kind, WindowEventKind::CloseRequest);
  CloseDisplay();
  EXPECT_EQ(ShowWindowHandle(), nullptr);
  EXPECT_FALSE(HasPlatformWindow());
  WNDCLASSA unregistered;
  // Closing must unregister the class too; looking it up fails only once it is gone.
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "OpenGL", &unregistered));
  EXPECT_TRUE(log.messages().empty());
}

// Destroyed behind the show's back (as only the window's own thread can on
// Windows): the loop ends as at a quit, remembering that the window was
// lost, and the display closes without shutdown errors.
uint32_t FastTimer(void* user) {
  // Every reading moves the clock on by 4000, so the first gives 4000 and the show runs without
  // real waiting.
  uint32_t* now = static_cast<uint32_t*>(user);
  return *now += 4000;
}

TEST(ShowWindow, AWindowDestroyedFromOutsideEndsTheShow) {
  MessageLog log;
  uint32_t now = 0;
  SetTimerSource(FastTimer, &now);
  SelectDisplayBackend(DisplayBackend::Window);
  // Both are global and may still be set from an earlier test.
  stopRequested = false;
  ClearQuitRequest();
  DemoSettings s;
  s.windowed = true;
  s.resolutionIndex = 1;
  ASSERT_TRUE(OpenDisplay(s));
  DemoLoopHooks hooks;
  hooks.runScene = [](int, void*) {
    // DestroyWindow works only on the thread that made the window, so it is called from inside the
    // loop. The handle is tested because the hook may run again with the window gone.
    if (HWND window = ShowWindowHandle()) DestroyWindow(window);
  };
  RunDemoLoop(&hooks);
  // The timer source points at a local variable and must be taken back before the test returns.
  SetTimerSource(nullptr, nullptr);
  EXPECT_TRUE(stopRequested);
  EXPECT_EQ(QuitRequestReason(), QuitReason::WindowLost);
  EXPECT_LT(demoTime, 100.0f);  // not the whole timeline
  PlayModule(0, 0, 0, nullptr);
  CloseDisplay();
  // The streamed part is evaluated only on failure, so front() is not called on an empty log.
  EXPECT_TRUE(log.messages().empty()) << log.Lines().front();
  ClearQuitRequest();
}

// --- DirectSound ---

TEST(DirectSound, StreamBufferBlocksCursorAndEffects) {
  std::string error;
  SoundBuffer* buffer = OpenDeviceSoundBuffer(&error);
  ASSERT_NE(buffer, nullptr) << error << " (the tests give wine an ALSA null device)";
  EXPECT_FALSE(buffer->Silent());
  EXPECT_TRUE(buffer->HasDeviceEffects());
  // 16 blocks of 4096 bytes fill the 65536 bytes of the buffer; each block holds 2048 samples of
  // 16 bits.
  for (uint32_t block = 0; block < 16; ++block) {
    int16_t* p = buffer->Lock(block * 4096, 4096);
    ASSERT_NE(p, nullptr) << "block " << block;
    for (int i = 0; i < 2048; ++i) p[i] = static_cast<int16_t>(i);
    buffer->Unlock();
  }
  // From 63488 the block would reach 67584, past 65536, and Lock must refuse it instead of
  // wrapping round.
  EXPECT_EQ(buffer->Lock(65536 - 2048, 4096), nullptr);  // would cross the end

  // The effects capability is always there: the chain can be set on the
  // stopped buffer, and the parameters are the show's (wine's equaliser
  // reports them; its reverb and compressor take no settings).
  ASSERT_TRUE(buffer->Stop());
  ASSERT_EQ(EnableSoundPostFx(buffer), 0);
  DeviceEffectSettings got = {};
  ASSERT_TRUE(buffer->GetDeviceEffects(&got));
  // This one value must be real; otherwise the loop below could skip everything and still pass.
  EXPECT_FALSE(std::isnan(got.equaliserCentreHz));
  const float expected[13] = {0, -18, 3000, 0.001f, 8, 1, 200, -22, 2, 4, 180, 2, 4};
  // The 13 settings are read as a run of floats starting at this member, so expected has to follow
  // the order of the members.
  const float* seen = &got.reverbInputGainDb;
  for (int i = 0; i < 13; ++i) {
    if (!std::isnan(seen[i])) {
      // The margin is relative, 0.3 for 3000, plus a small fixed part without which the expected 0
      // would allow no deviation at all.
      EXPECT_NEAR(seen[i], expected[i], 1e-4 * std::fabs(expected[i]) + 1e-6) << i;
    }
  }

  // EnableSoundPostFx left it playing: the play cursor moves.
  uint32_t first = 0, later = 0;
  ASSERT_TRUE(buffer->GetCurrentPosition(&first));
  for (int i = 0; i < 100 && later == first; ++i) {
    Sleep(10);
    buffer->GetCurrentPosition(&later);
  }
  EXPECT_NE(later, first);
  EXPECT_LT(later, 65536u);
  EXPECT_TRUE(buffer->Stop());
  delete buffer;
}

// --- Child processes ---

TEST(ProgramProcess, FoundOnThePathAndWaitedFor) {
  const std::string cmd = FindProgram("cmd");
  ASSERT_FALSE(cmd.empty());
  EXPECT_EQ(FindProgram("no-such-program-here"), "");
  struct Case {
    std::vector<std::string> arguments;
    bool ok;
    const char* error;
  } cases[] = {
      {{"/c", "exit 0"}, true, ""},
      {{"/c", "exit 3"}, false, "cmd failed with exit code 3"},
  };
  for (const Case& c : cases) {
    ProgramProcess child;
    std::string error;
    ASSERT_TRUE(child.Start(cmd, c.arguments, true, &error)) << error;
    // Start succeeds in both cases; the exit code is judged in Wait, which turns anything but the
    // expected 0 into false and a message.
    EXPECT_EQ(child.Wait(&error), c.ok);
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST(Files, RenameReplacesAnExistingFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "veltrane-rename-test";
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the text is written and the file
  // released before the rename.
  std::ofstream(dir / "new") << "new";
  std::ofstream(dir / "old") << "old";
  std::error_code code;
  fs::rename(dir / "new", dir / "old", code);
  EXPECT_FALSE(code) << code.message();
  std::string text;
  // Closed again at the end of the line, as Windows would not remove a file still open here.
  std::ifstream(dir / "old") >> text;
  EXPECT_EQ(text, "new");
  fs::remove_all(dir);
}

// --- sin and cos ---

TEST(Maths, SinAndCosAreCorrectlyRounded) {
  // The fixed seed gives the same inputs on every run, so a failure can be repeated.
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> xs;
  for (int k = -720; k <= 720; ++k) xs.push_back(k * (M_PI / 180.0));  // every whole degree, as the builders turn
  for (int i = 0; i < 20000; ++i) xs.push_back((unit(random) - 0.5) * 100.0);
  for (int i = 0; i < 2000; ++i) xs.push_back(double(i) * double(i));          // beyond the fast reduction
  // The exponent runs from 0 down to -79 and starts again, as -i % 80 keeps the sign of -i: i = 81
  // gives -1.
  for (int i = 0; i < 2000; ++i) xs.push_back(std::ldexp(unit(random), -i % 80));  // tiny
  int wrong = 0;
  for (double x : xs) {
    // A double converts to quad precision exactly, so the quad result rounded once to double is
    // the reference. The comparison is exact, without a tolerance.
    const __float128 q = x;
    if (std::sin(x) != static_cast<double>(sinq(q)) || std::cos(x) != static_cast<double>(cosq(q))) {
      if (++wrong <= 5) ADD_FAILURE() << "x = " << x;
    }
  }
  EXPECT_EQ(wrong, 0);
  volatile double rightAngle = M_PI / 2, infinity = INFINITY, negativeZero = -0.0;  // not folded at compile time
  // The double nearest to half of pi falls short of it by about 6.1e-17, and its cosine is that
  // gap, not 0.
  EXPECT_EQ(std::cos(rightAngle), 6.123233995736766e-17);
  EXPECT_TRUE(std::isnan(std::sin(infinity)));
  // The sign bit is tested because -0.0 == 0.0 holds.
  EXPECT_TRUE(std::signbit(std::sin(negativeZero)));
}

}  // namespace
