// The "sheet" command: a contact sheet of the show, one row per scene,
// frames spread across each scene's window, captioned with the scene and
// the demo time in the show's pixel font. Frames come from one walk along
// the frame grid, state replayed and lead-in frames drawn as in "capture".
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "platform/image_file.h"
#include "render/gl.h"
#include "scenes/carried_state.h"
#include "shell/capture.h"
#include "shell/capture_plan.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"
#include "texgen/font.h"

namespace {

// Makes two walks along the same 60 fps grid and assembles the chosen frames into one picture in
// memory. The first walk draws nothing and only notes which pass supplies each tile. The second
// replays the state from the start, draws the noted passes and their lead-ins, and copies each
// noted one into the sheet with its caption. Both walks must use the same rate, as tiles are
// matched by pass number. The picture is written once the display is closed.
constexpr double kSheetFps = 60.0;
constexpr int kTileWidth = 320, kTileHeight = 180;  // the window each frame is drawn into
constexpr int kCaption = 20;                        // caption strip under a tile
constexpr int kMargin = 8;
constexpr int kCaptionScale = 2;
constexpr uint8_t kBackground = 40, kCaptionInk = 230;

// An RGB picture of three bytes per pixel, rows stored one after another without padding. Width,
// height and pixels have to be set together before anything is placed.
struct Sheet {
  int columns = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;

  // Checks no bounds, so callers must stay inside the sheet. The row is widened first to keep the
  // product out of int range trouble.
  uint8_t* At(int x, int y) { return &pixels[(size_t(y) * width + x) * 3]; }

  // Column 1, row 1 lands at left 8 + 328 = 336 and top 8 + 208 = 216. The picture must hold 320 x
  // 180 RGB pixels.
  void PlaceTile(const std::vector<unsigned char>& picture, int column, int row) {
    const int left = kMargin + column * (kTileWidth + kMargin), top = kMargin + row * (kTileHeight + kCaption + kMargin);
    for (int y = 0; y < kTileHeight; ++y)
      std::copy_n(&picture[size_t(y) * kTileWidth * 3], kTileWidth * 3, At(left, top + y));
  }

  void PlaceCaption(const std::string& text, int column, int row) {
    const int left = kMargin + column * (kTileWidth + kMargin);
    const int top = kMargin + row * (kTileHeight + kCaption + kMargin) + kTileHeight;
    // Centres the scaled glyph height within the caption strip.
    const int y0 = top + (kCaption - kGlyphHeight * kCaptionScale) / 2;
    // The callback gets unscaled text pixels and paints each as a 2 x 2 block.
    SetText(text.c_str(), 0, 0, [&](int x, int y) {
      for (int dy = 0; dy < kCaptionScale; ++dy)
        for (int dx = 0; dx < kCaptionScale; ++dx) {
          const int px = left + x * kCaptionScale + dx;
          // A long caption is cut at its tile's right edge and does not run into the next column.
          if (px >= left + kTileWidth) continue;
          uint8_t* out = At(px, y0 + y * kCaptionScale + dy);
          out[0] = out[1] = out[2] = kCaptionInk;
        }
    });
  }
};

// Text that does not fit the buffer is cut short, still terminated.
std::string Caption(int scene, float t) {
  char text[80];
  std::snprintf(text, sizeof text, "%d %s  %.2f", scene + 1, kSceneWindows[scene].scene->name, double(t));
  return text;
}

int RunSheetCommand(int argc, char** argv);
const Command kSheet = {
    "sheet", "OUT.png [--per-scene N]", "a contact sheet of the ten scenes, captioned with scene and time",
    "Renders N frames (default 4) spread evenly across each scene's window, each at 320 x 180,\n"
    "one row per scene, captioned with the scene's number, name and demo time, with the state\n"
    "carried from frame to frame replayed along the 60 fps frame grid as in \"capture\".",
    RunSheetCommand};
const CommandRegistration kRegisterSheet{kSheet};

int RunSheetCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kSheet, argc, argv, {}, {"--per-scene"}, 1, 1, &args, &exitCode)) return exitCode;
  long perScene = 4;
  if (args.values.count("--per-scene") &&
      (!ParseInteger(args.Value("--per-scene"), &perScene) || perScene < 1 || perScene > 32))
    return CommandLineError(kSheet, "--per-scene needs a whole number 1..32");
  if (!CheckOutputArgument(kSheet, args.positional[0], ".png", &exitCode)) return exitCode;
  // The window has the size of a tile, so pictures are copied without scaling.
  if (!OpenContentDisplay("sheet", kTileWidth, kTileHeight)) return 1;
  BuildSceneContent();

  Sheet sheet;
  sheet.columns = int(perScene);
  // A margin precedes the first tile and follows each one: 4 columns give 8 + 4 * 328 = 1320
  // pixels.
  sheet.width = kMargin + sheet.columns * (kTileWidth + kMargin);
  sheet.height = kMargin + kSceneCount * (kTileHeight + kCaption + kMargin);
  sheet.pixels.assign(size_t(sheet.width) * sheet.height * 3, kBackground);

  // Each scene's tiles: the first passes at or after its sample times.
  struct Tile {
    long pass;
    int scene, column;
    float time;
  };
  std::vector<Tile> tiles;
  std::vector<long> shown;
  {
    // Tiles placed so far per scene, which is also the column of the scene's next tile.
    std::vector<int> placed(kSceneCount, 0);
    FrameGrid probe(kSheetFps);
    for (;;) {
      probe.Advance();
      const int index = SceneIndexAt(demoTime);
      if (index < 0) {
        if (demoTime > 0.0f) break;  // past the last scene
        continue;                    // the start hold
      }
      const SceneWindow& window = kSceneWindows[index];
      const int next = placed[index];
      const double sample = window.lo + (double(window.hi) - window.lo) * (next + 0.5) / perScene;
      // A pass gives one tile at most; if it is already beyond two sample times, the second goes
      // to the following pass.
      if (next >= perScene || demoTime < sample) continue;
      // Both lists grow together in pass order, so the second walk can go through the tiles with a
      // single running index.
      tiles.push_back({probe.Pass(), index, next, demoTime});
      shown.push_back(probe.Pass());
      ++placed[index];
    }
  }

  // Each tile drawn after its lead-in frames, as "frame" draws it.
  const std::vector<bool> drawn = PassesToDraw(shown, kSheetFps);
  std::vector<unsigned char> scratch, picture;
  // The second walk needs a fresh state and a fresh grid, because it now steps the scenes from the
  // beginning.
  ResetCarriedState();
  FrameGrid grid(kSheetFps);
  size_t tile = 0;
  // Ends with the last tile's pass, so the tile index is not read after the final increment. The
  // loop counter has to agree with the numbers Pass() gave in the first walk.
  for (long p = 0; p <= shown.back(); ++p) {
    grid.Advance();
    const int index = SceneIndexAt(demoTime);
    if (index < 0) continue;
    if (!drawn[size_t(p)]) {
      kSceneWindows[index].scene->step();
      continue;
    }
    RunScene(*kSceneWindows[index].scene);
    const Tile& t = tiles[tile];
    // A lead-in frame is drawn for what it carries into the next ones, and its own picture is not
    // kept.
    if (t.pass != p) continue;
    glFinish();
    ReadWindowPicture(scratch, picture);
    sheet.PlaceTile(picture, t.column, t.scene);
    sheet.PlaceCaption(Caption(t.scene, t.time), t.column, t.scene);
    ++tile;
  }
  CloseDisplay();

  std::string error;
  if (!WritePng(args.positional[0], sheet.width, sheet.height, 3, sheet.pixels.data(), &error)) {
    std::fprintf(stderr, "veltrane sheet: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %d x %d, %ld frames per scene\n", args.positional[0].c_str(), sheet.width, sheet.height, perScene);
  return 0;
}

}  // namespace
