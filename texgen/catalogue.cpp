// The texture catalogue: every script as constant byte-code, in precalc
// order. Each script is followed by a compile-time check of its operation
// count and total length (header included) against the catalogued figures,
// which catches a slip in transcription.
#include "texgen/catalogue.h"

#include "texgen/lettering.h"
#include "texgen/script_encoding.h"

namespace {

using namespace op;

// Takes the length L from the array's type, so a byte too many or too few stops the build. Whoever
// changes a script must change its two figures as well.
template <size_t L>
constexpr bool Catalogued(const std::array<uint8_t, L>& script, int ops, size_t bytes) {
  // The first header byte is the number of operations; the second is the size code that
  // ScriptEntry decodes.
  return script[0] == ops && L == bytes;
}

// 8 x 8 tread of diagonal strokes for the tyre.
constexpr auto kTread = Bitmap8x8(0x66cc993366cc9933);

// --- Loading screen ---

constexpr auto kWarmNoise = Script(32,
    LatticeNoise(0, 2, 179, 7), ScaleChannels(0, 102, 149, 51), LatticeNoise(1, 2, 77, 7), Subtract(1, 0),
    Copy(1, 0), ScaleChannels(0, 204, 200, 52));
static_assert(Catalogued(kWarmNoise, 6, 28));

// Buffers 0 and 2 are uploaded, 1 and 3 only help. The ring comes from subtracting a smaller
// gradient from a larger one and cutting the result with Threshold. Buffer 1 still holds the blobs
// of the first step when it is needed again, hence Clear(1). The normal map in buffer 2 must
// follow the last change to buffer 0, so Copy, NormalMap and Blur end the script.
constexpr auto kLoaderRing = Script(256,
    Blobs(1, 140, 128, 26, 7, 2), RadialGradient(0, 128, 7), Add(0, 1), Copy(0, 2), NormalMap(2, 28), Blur(2, 1, 1),
    RadialGradient(3, 128, 7), Clear(1), RadialGradient(1, 77, 7), Subtract(3, 1), Threshold(3, 70), Copy(3, 1),
    Blur(3, 5, 5), Blur(3, 2, 2), Blur(3, 2, 2), Multiply(0, 3), Invert(1), Blur(1, 2, 2), Blur(1, 1, 1), Add(0, 1),
    Copy(0, 2), NormalMap(2, 28), Blur(2, 1, 1));
static_assert(Catalogued(kLoaderRing, 23, 83));

// One gradient is copied twice and cut at 152, 102 and 52, which gives three discs of different
// size around one centre. The copies must come before the thresholds, which destroy the gradient.
// Buffer 2 serves in the first Mask before Copy overwrites it.
constexpr auto kLoaderDisc = Script(256,
    RadialGradient(0, 128, 7), Copy(0, 2), Copy(0, 1), Threshold(1, 152), Threshold(2, 102), Threshold(0, 52),
    Invert(0), Mask(0, 2, 0), Invert(1), Add(0, 1), Copy(0, 2), Blur(2, 5, 5), Blur(2, 5, 5), Blur(2, 3, 3),
    Blur(2, 3, 3), Blur(2, 1, 1), Blur(0, 1, 1), Mask(0, 2, 0), Threshold(2, 52), Blur(2, 3, 3), Blur(2, 2, 2),
    Blur(2, 1, 1), Invert(3), Invert(2), Subtract(3, 2));
static_assert(Catalogued(kLoaderDisc, 25, 85));

// Buffer 0 keeps the sharp word and buffer 2 its blurred glow. The copy is taken after Zoom and
// Shift, so the two textures lie exactly over each other.
constexpr auto kWord = Script(512,
    Stamp(0, 0, 0, 1, 1, 0, 0, kWordBitmap), Zoom(7), Shift(0, 224, 153), Copy(0, 2), Blur(2, 5, 5), Blur(2, 5, 5),
    Blur(2, 3, 3), Blur(2, 1, 1), Blur(2, 1, 1), Blur(2, 1, 1));
static_assert(Catalogued(kWord, 10, 102));

// --- Scene textures ---

constexpr auto kGrain = Script(256,
    LatticeNoise(0, 9, 128, 7), FractalNoise(2, 2, 128, 7), Invert(1), Stamp(1, 105, 0, 1, 36, 0, 0, kBlank8x8),
    Stamp(1, 121, 0, 1, 36, 0, 0, kBlank8x8), Invert(1), ScaleChannels(1, 79, 79, 79), Brightness(1, 148),
    RadialGradient(3, 99, 7), Invert(3), Stamp(3, 103, 68, 6, 14, 0, 0, kBlank8x8), Blur(3, 10, 10), Blur(3, 10, 10),
    Blur(3, 5, 5), Blur(3, 3, 3), Invert(3), Shift(3, 125, 0), ScaleChannels(3, 26, 26, 26), Add(1, 3));
static_assert(Catalogued(kGrain, 19, 117));

// Buffer 3 is used twice: first for the tread, which Copy(3, 1) saves into buffer 1, then for a
// sharp copy of the tyre. That order must stay, or the tread would be lost. Buffer 1 collects all
// the relief and becomes the normal map in the very last step.
constexpr auto kSign = Script(256,
    Invert(0), Stamp(0, 32, 0, 1, 67, 0, 0, kBlank8x8), Stamp(3, 59, 0, 10, 67, 0, 0, kTread), Invert(1),
    Stamp(1, 62, 0, 9, 67, 0, 0, kBlank8x8), Blur(1, 10, 1), Blur(1, 9, 1), Blur(1, 6, 1), Blur(1, 4, 1),
    Subtract(3, 1), Subtract(3, 1), Copy(3, 1), Shift(1, 240, 0), Stamp(2, 8, 3, 1, 1, 0, 0, kTyreBitmap), Copy(2, 3),
    Blur(2, 1, 1), Blur(2, 1, 1), Add(2, 3), Invert(0), Add(0, 2), Add(1, 0), NormalMap(1, 1));
static_assert(Catalogued(kSign, 22, 384));

// Three textures that never mix: each operation works on one of the buffers 0, 1 and 2 alone. The
// last Stamp on buffer 2 follows the blurs, so its edges stay hard.
constexpr auto kFaintGrid = Script(256,
    Invert(0), Stamp(0, 0, 0, 30, 30, 0, 0, kBlank8x8), Tile(0, 8), NormalMap(0, 1), Grey(0),
    FractalNoise(1, 2, 179, 7), Brightness(1, 64), RadialGradient(2, 171, 7), Shift(2, 176, 0),
    Stamp(2, 0, 0, 10, 31, 0, 0, kBlank8x8), Invert(2), Stamp(2, 215, 74, 3, 15, 0, 0, kBlank8x8), Blur(2, 10, 10),
    Blur(2, 10, 10), Blur(2, 7, 7), Blur(2, 3, 3), Invert(2), Stamp(2, 0, 0, 7, 65, 0, 0, kBlank8x8),
    Brightness(2, 163));
static_assert(Catalogued(kFaintGrid, 19, 127));

// Nothing draws into buffer 2: it stays as black as the reset left it, and the table uploads it as
// the black texture. Add(0, 1) takes the window while it is still sharp; the blurs after it turn
// buffer 1 into the glow.
constexpr auto kPanelWindow = Script(256,
    Invert(0), Stamp(0, 0, 0, 40, 29, 0, 0, kBlank8x8), Tile(0, 8), NormalMap(0, 1), Grey(0), Invert(1),
    Stamp(1, 51, 49, 20, 18, 0, 0, kBlank8x8), Invert(1), Add(0, 1), Blur(1, 10, 10), Blur(1, 10, 10), Blur(1, 6, 6),
    Blur(1, 4, 4), Blur(1, 2, 2), Brightness(1, 194));
static_assert(Catalogued(kPanelWindow, 15, 80));

// The first five operations are those of kPanelWindow, giving the same panels without the window.
// Buffer 1 is inverted to white and then dimmed, so it is one flat grey.
constexpr auto kSlats = Script(256,
    Invert(0), Stamp(0, 0, 0, 40, 29, 0, 0, kBlank8x8), Tile(0, 8), NormalMap(0, 1), Grey(0), Invert(1),
    Brightness(1, 64));
static_assert(Catalogued(kSlats, 7, 36));

// The same blank stamp is set twice on buffer 2. The first is smeared by four wide blurs; the
// second restores the dark part, and only two narrower blurs soften it again.
constexpr auto kGroove = Script(256,
    Invert(0), Stamp(0, 0, 13, 33, 3, 0, 0, kBlank8x8), NormalMap(0, 1), Grey(0), Tile(0, 4),
    RadialGradient(2, 85, 7), Stamp(2, 0, 0, 12, 34, 0, 0, kBlank8x8), Blur(2, 10, 10), Blur(2, 10, 10),
    Blur(2, 6, 6), Blur(2, 6, 6), Brightness(2, 143), Stamp(2, 0, 0, 12, 34, 0, 0, kBlank8x8), Blur(2, 5, 5),
    Blur(2, 2, 2), Brightness(2, 143));
static_assert(Catalogued(kGroove, 16, 103));

// Threshold makes a hard-edged disc of the gradient, and the seven blurs then give it a soft rim.
// Blurring before the threshold would leave the edge hard.
constexpr auto kSoftDisc = Script(256,
    RadialGradient(0, 115, 7), Threshold(0, 20), Blur(0, 3, 3), Blur(0, 3, 3), Blur(0, 3, 3), Blur(0, 2, 2),
    Blur(0, 1, 1), Blur(0, 8, 8), Blur(0, 8, 8), Invert(0));
static_assert(Catalogued(kSoftDisc, 10, 39));

// Starts with the same six operations as kWarmNoise but carries on, so the two share no data and a
// change to one does not reach the other. Buffer 1 is only a helper here: its blurred patches are
// added to buffer 0 at the end.
constexpr auto kColourNoise = Script(32,
    LatticeNoise(0, 2, 179, 7), ScaleChannels(0, 102, 149, 51), LatticeNoise(1, 2, 77, 7), Subtract(1, 0),
    Copy(1, 0), ScaleChannels(0, 204, 200, 52), ScaleChannels(0, 51, 153, 204), FractalNoise(1, 2, 179, 7),
    Threshold(1, 54), Blur(1, 10, 10), ScaleChannels(1, 51, 153, 204), Add(0, 1));
static_assert(Catalogued(kColourNoise, 12, 53));

// Each Invert swaps black and white between the blank stamps. The bare ground goes white, black,
// white, black and ends black; the first stamp is inverted three times after it is set and ends
// white, the second twice and ends black, the third once and ends white. Where stamps overlap, the
// later one decides.
constexpr auto kTileLattice = Script(256,
    Invert(0), Stamp(0, 0, 76, 45, 12, 0, 0, kBlank8x8), Invert(0), Stamp(0, 76, 0, 15, 62, 0, 0, kBlank8x8),
    Invert(0), Stamp(0, 80, 0, 14, 62, 0, 0, kBlank8x8), Invert(0), Tile(0, 4), Brightness(0, 230),
    Blobs(1, 140, 128, 128, 7, 2), ScaleChannels(1, 77, 77, 77));
static_assert(Catalogued(kTileLattice, 11, 85));

constexpr auto kVignette = Script(256, RadialGradient(0, 118, 7), Invert(0), Brightness(0, 135));
static_assert(Catalogued(kVignette, 3, 11));

// Two unrelated pictures share one script: the noise in buffer 0 and, in buffer 1, blobs turned
// into a normal map. The blobs have the same arguments as those of kTileLattice.
constexpr auto kBlueCloud = Script(256,
    LatticeNoise(0, 2, 77, 3), Invert(0), Blobs(1, 140, 128, 128, 7, 2), NormalMap(1, 10));
static_assert(Catalogued(kBlueCloud, 4, 19));

// Buffer 0 is the stone and buffer 1 the joints, made of two thin stamps that Tile repeats. The
// joints are displaced by 4 against 128 for the stone, so they waver only slightly. Mask comes
// last, when both are finished.
constexpr auto kStoneTile = Script(256,
    FractalNoise(0, 2, 77, 7), Displace(0, 0, 0, 0, 0, 128, 128), Displace(0, 0, 0, 0, 0, 128, 128), Invert(1),
    Stamp(1, 0, 0, 53, 1, 0, 0, kBlank8x8), Stamp(1, 0, 0, 1, 51, 0, 0, kBlank8x8), Tile(1, 4),
    Displace(1, 0, 0, 0, 0, 4, 4), Blur(1, 1, 1), Blur(1, 1, 1), Brightness(1, 179), Mask(0, 1, 0));
static_assert(Catalogued(kStoneTile, 12, 89));

// The buffers start black, so a single inversion makes everything white.
constexpr auto kWhite = Script(32, Invert(0));
static_assert(Catalogued(kWhite, 1, 4));

// Only buffer 0 is uploaded. The rungs are worked out in buffer 3 and count only through Add(0,
// 3), so their shading and scaling must be done before it.
constexpr auto kLadderStrip = Script(256,
    Invert(0), Stamp(0, 0, 0, 10, 33, 0, 0, kBlank8x8), Brightness(0, 179), Tile(0, 2), Copy(0, 2), Emboss(2),
    Copy(0, 1), Subtract(0, 2), Invert(3), Stamp(3, 0, 0, 45, 12, 0, 0, kBlank8x8), Tile(3, 10), Brightness(3, 204),
    Emboss(3), Subtract(3, 0), Subtract(3, 0), Brightness(3, 77), ScaleChannels(0, 179, 179, 179),
    ScaleChannels(3, 179, 179, 179), ScaleChannels(3, 179, 179, 179), Add(0, 3), Clear(1));
static_assert(Catalogued(kLadderStrip, 21, 98));

// Blurring a rectangle and cutting it with Threshold rounds its corners; the blurs after that
// soften the edge. The bevel is built in buffer 2 and has to be copied back, since only buffer 0
// is uploaded.
constexpr auto kBevelTile = Script(256,
    Invert(0), Stamp(0, 0, 0, 30, 29, 0, 0, kBlank8x8), Blur(0, 8, 8), Blur(0, 5, 5), Blur(0, 5, 5), Blur(0, 2, 2),
    Blur(0, 2, 2), Threshold(0, 70), Blur(0, 2, 2), Invert(2), Subtract(2, 0), Blur(2, 2, 2), Blur(2, 2, 2),
    Blur(2, 4, 4), Blur(2, 6, 6), ScaleChannels(2, 77, 77, 77), Brightness(0, 102), Add(2, 0), Copy(2, 0),
    FractalNoise(1, 2, 26, 7), ScaleChannels(1, 56, 56, 56), ScaleChannels(1, 56, 56, 56),
    ScaleChannels(0, 113, 112, 112), ScaleChannels(0, 138, 141, 141));
static_assert(Catalogued(kBevelTile, 24, 110));

// Only buffer 0 is uploaded; the gradient in buffer 1 is a helper. The last three blurs have
// unequal widths, 2 and 10, and stretch the spot along one axis.
constexpr auto kDimSpot = Script(256,
    Invert(0), Stamp(0, 87, 103, 20, 4, 0, 0, kBlank8x8), RadialGradient(1, 255, 7), Add(0, 1), Invert(0),
    Stamp(0, 0, 0, 17, 47, 0, 0, kBlank8x8), Blur(0, 10, 10), Blur(0, 10, 10), Blur(0, 5, 5), Blur(0, 5, 5),
    Blur(0, 2, 2), Invert(0), Shift(0, 135, 0), Multiply(0, 0), Invert(0), Blur(0, 2, 10), Blur(0, 2, 10),
    Blur(0, 2, 10));
static_assert(Catalogued(kDimSpot, 18, 94));

// Displace on buffer 1 reads buffer 0, so the normal map there must be finished first; changing
// the bumps also changes the metal texture.
constexpr auto kFineBumpNormal = Script(256,
    Blobs(0, 140, 128, 128, 7, 2), Emboss(0), NormalMap(0, 5), FractalNoise(1, 2, 26, 6),
    Displace(1, 0, 0, 0, 1, 128, 128), ScaleChannels(1, 128, 87, 128));
static_assert(Catalogued(kFineBumpNormal, 6, 32));

// Three uploads branch off one another. Buffer 0 is finished when Copy(0, 2) takes it. The clouds
// in buffer 1 are subtracted from that copy three times to deepen the hole, and only then are
// shifted, cut and blurred into the mask; doing that earlier would change the hole.
constexpr auto kCyanSky = Script(256,
    RadialGradient(1, 163, 7), FractalNoise(0, 2, 77, 7), LatticeNoise(2, 2, 128, 7),
    Displace(2, 0, 0, 0, 0, 128, 128), Add(0, 2), ScaleChannels(0, 0, 77, 133), Add(0, 1), Copy(0, 2),
    RadialGradient(1, 112, 7), FractalNoise(3, 2, 77, 7), Displace(1, 3, 3, 1, 0, 55, 55), Subtract(2, 1),
    Subtract(2, 1), Subtract(2, 1), Shift(1, 230, 232), Threshold(1, 58), Invert(1), Blur(1, 10, 10),
    Blur(1, 10, 10), Blur(1, 10, 10), Blur(1, 5, 5), Blur(1, 3, 3));
static_assert(Catalogued(kCyanSky, 22, 93));

// The marble and the checker are independent. The checker is white with two blank squares on the
// diagonal, at (0, 0) and (127, 127), which leaves the other two quarters white.
constexpr auto kGreyMarble = Script(256,
    FractalNoise(0, 2, 128, 7), Displace(0, 0, 0, 0, 0, 255, 255), Displace(0, 0, 0, 0, 0, 255, 255), Invert(2),
    Stamp(2, 0, 0, 16, 16, 0, 0, kBlank8x8), Stamp(2, 127, 127, 16, 16, 0, 0, kBlank8x8));
static_assert(Catalogued(kGreyMarble, 6, 63));

// The pane is drawn in buffer 0 and the bars in buffer 2. They are shifted separately before
// Multiply joins them, so the bars can be moved without touching the pane.
constexpr auto kWindow = Script(256,
    Invert(0), Stamp(0, 25, 16, 25, 22, 0, 0, kBlank8x8), Invert(0), Invert(2), Stamp(2, 0, 0, 55, 2, 0, 0, kBlank8x8),
    Stamp(2, 0, 0, 2, 42, 0, 0, kBlank8x8), Tile(2, 3), Shift(0, 253, 0), Shift(2, 0, 212), Multiply(0, 2));
static_assert(Catalogued(kWindow, 10, 79));

// Buffers 0 and 2 hold planks at right angles, stamped 56 x 30 and 30 x 56. The checker in buffer
// 1 picks which squares show which: it is multiplied into the one, then dimmed and subtracted from
// the other, and the two are added. The marble in buffer 3 must be complete before it displaces
// the planks.
constexpr auto kParquet = Script(256,
    Invert(0), Stamp(0, 0, 8, 56, 30, 0, 0, kBlank8x8), Tile(0, 8), Invert(2), Stamp(2, 8, 0, 30, 56, 0, 0, kBlank8x8),
    Tile(2, 8), Invert(1), Stamp(1, 0, 0, 16, 16, 0, 0, kBlank8x8), Stamp(1, 128, 128, 18, 18, 0, 0, kBlank8x8),
    Multiply(0, 1), Brightness(1, 128), Subtract(2, 1), Add(0, 2), Invert(0), Brightness(0, 179),
    FractalNoise(3, 2, 230, 7), Displace(3, 3, 3, 0, 0, 255, 255), Displace(3, 3, 3, 0, 0, 255, 255),
    Brightness(3, 207), Displace(0, 3, 3, 0, 0, 1, 1), Blur(0, 1, 1));
static_assert(Catalogued(kParquet, 21, 143));

// Stripes in buffer 0 and wood in buffer 1, with no step in common. The wood's grain comes from
// noise displaced by itself.
constexpr auto kPillarStripe = Script(256,
    Invert(0), Stamp(0, 35, 0, 28, 51, 0, 0, kBlank8x8), Brightness(0, 179), Tile(0, 4), Emboss(0),
    FractalNoise(1, 2, 128, 7), Displace(1, 1, 1, 0, 0, 228, 228), ScaleChannels(1, 128, 117, 77));
static_assert(Catalogued(kPillarStripe, 8, 49));

// Two thin stamps on white draw one cell's lines; Tile then repeats the cell, so the lines must be
// there first.
constexpr auto kTileGrid = Script(256,
    Invert(0), Stamp(0, 0, 0, 51, 1, 0, 0, kBlank8x8), Stamp(0, 0, 0, 1, 101, 0, 0, kBlank8x8), Tile(0, 6));
static_assert(Catalogued(kTileGrid, 4, 45));

// The gradient is saved in buffer 1 before Threshold destroys it, then added back to give the hard
// shape its glow.
constexpr auto kGlowDisc = Script(256,
    RadialGradient(0, 128, 7), Copy(0, 1), Threshold(0, 144), Invert(0), Add(0, 1), Blur(0, 5, 5), Blur(0, 5, 5),
    Blur(0, 3, 3));
static_assert(Catalogued(kGlowDisc, 8, 29));

// Scaling between two inversions fills channel 0, red, and leaves the noise in the others: a value
// v becomes 255 - v, then (0, 255 - v, 255 - v), and at last (255, v, v).
constexpr auto kFireNoise = Script(256,
    LatticeNoise(0, 2, 77, 3), Invert(0), ScaleChannels(0, 0, 255, 255), Invert(0));
static_assert(Catalogued(kFireNoise, 4, 16));

// --- Lettering ---

constexpr auto kSignature = Script(512,
    Stamp(0, 0, 0, 1, 1, 0, 0, kSignatureBitmap), Zoom(5), Shift(0, 227, 145), Copy(0, 2), Blur(2, 5, 5),
    Blur(2, 5, 5), Blur(2, 3, 3), Blur(2, 2, 2), Blur(2, 1, 1), ScaleChannels(2, 179, 179, 179));
static_assert(Catalogued(kSignature, 10, 127));

// The other way round from kWord and kSignature: here buffer 0 is blurred and buffer 2 keeps the
// sharp letters. That is why the table gives the entry's own slot the glow and the further upload
// the title.
constexpr auto kTitle = Script(512,
    Stamp(0, 0, 0, 1, 1, 0, 0, kTitleBitmap), Zoom(8), Shift(0, 242, 153), Copy(0, 2), Blur(0, 5, 5), Blur(0, 5, 5),
    Blur(0, 3, 3), Blur(0, 2, 2), Blur(0, 1, 1), ScaleChannels(0, 179, 179, 179));
static_assert(Catalogued(kTitle, 10, 103));

// Nearly all of the 2050 bytes are the credits bitmap, which makes this the longest script by far.
constexpr auto kCredits = Script(512,
    Stamp(0, 0, 0, 1, 1, 0, 0, kCreditsBitmap), Zoom(3), Copy(0, 2), Blur(2, 5, 5), Blur(2, 3, 3), Blur(2, 3, 3),
    Blur(2, 1, 1));
static_assert(Catalogued(kCredits, 7, 2050));

// --- The table ---

template <size_t L>
constexpr TextureEntry ScriptEntry(TextureStage stage, int slot, const char* name, const std::array<uint8_t, L>& script,
                                   TextureUpload first = {}, TextureUpload second = {}) {
  // Slot 0 means no further upload, so the count is 0, 1 or 2. The first must be filled before the
  // second: with only the second set the count would be 1 and stand for the empty one.
  return {stage, name, slot, static_cast<int>(SizeForCode(script[1])), false, TextureScript(script),
          (first.slot != 0) + (second.slot != 0), {first, second}};
}

// A cube map has no script; the flag, not the empty script, tells it apart, and its size is the
// fixed side of a face.
constexpr TextureEntry CubeMapEntry(TextureStage stage, int slot, const char* name) {
  return {stage, name, slot, kCubeMapFaceSize, true, TextureScript(), 0, {}};
}

constexpr TextureStage kLoading = TextureStage::Loading, kScene = TextureStage::Scene,
                       kLettering = TextureStage::Lettering;

}  // namespace

// Precalc order. Buffer 0 goes to the entry's slot; the listed buffers
// follow in the order given.
const TextureEntry kTextureCatalogue[] = {
    // stage     slot  name                        script            further uploads {buffer, slot, name}
    ScriptEntry(kLoading,   16, "WarmNoiseTexture",      kWarmNoise,      {1, 21, "PurpleNoiseTexture"}),
    ScriptEntry(kLoading,   43, "LoaderRingTexture",     kLoaderRing,     {2, 44, "LoaderRingNormalTexture"}),
    ScriptEntry(kLoading,   53, "LoaderDiscTexture",     kLoaderDisc,     {2, 54, "LoaderRingMaskTexture"}),
    ScriptEntry(kLoading,   57, "WordTexture",           kWord,           {2, 58, "WordGlowTexture"}),
    ScriptEntry(kScene,      1, "GrainTexture",          kGrain,          {1, 5, "StripeGlowTexture"}),
    ScriptEntry(kScene,      2, "SignTexture",           kSign,           {1, 4, "SignNormalTexture"}),
    CubeMapEntry(kScene,     3, "ReflectionCube"),
    ScriptEntry(kScene,      6, "FaintGridTexture",      kFaintGrid,      {1, 7, "DarkCloudTexture"}, {2, 8, "SideLightTexture"}),
    ScriptEntry(kScene,      9, "PanelWindowTexture",    kPanelWindow,    {1, 10, "PanelGlowTexture"}, {2, 11, "BlackTexture"}),
    ScriptEntry(kScene,     12, "SlatsTexture",          kSlats,          {1, 13, "GreyTexture"}),
    ScriptEntry(kScene,     14, "GrooveTexture",         kGroove,         {2, 15, "HalfSpotTexture"}),
    ScriptEntry(kScene,     17, "SoftDiscTexture",       kSoftDisc),
    ScriptEntry(kScene,     18, "ColourNoiseTexture",    kColourNoise),
    ScriptEntry(kScene,     19, "TileLatticeTexture",    kTileLattice,    {1, 20, "DimBlobTexture"}),
    ScriptEntry(kScene,     22, "VignetteTexture",       kVignette),
    ScriptEntry(kScene,     23, "BlueCloudTexture",      kBlueCloud,      {1, 24, "BlobNormalTexture"}),
    ScriptEntry(kScene,     25, "StoneTileTexture",      kStoneTile),
    ScriptEntry(kScene,     26, "WhiteTexture",          kWhite),
    ScriptEntry(kScene,     27, "LadderStripTexture",    kLadderStrip),
    ScriptEntry(kScene,     29, "BevelTileTexture",      kBevelTile),
    ScriptEntry(kScene,     30, "DimSpotTexture",        kDimSpot),
    ScriptEntry(kScene,     31, "FineBumpNormalTexture", kFineBumpNormal, {1, 32, "BlueMetalTexture"}),
    ScriptEntry(kScene,     33, "CyanSkyTexture",        kCyanSky,        {2, 34, "CyanSkyHoleTexture"}, {1, 35, "CloudMaskTexture"}),
    ScriptEntry(kScene,     36, "GreyMarbleTexture",     kGreyMarble,     {2, 37, "CheckerTexture"}),
    ScriptEntry(kScene,     38, "WindowTexture",         kWindow),
    ScriptEntry(kScene,     41, "ParquetTexture",        kParquet,        {3, 40, "LightMarbleTexture"}),
    ScriptEntry(kScene,     39, "PillarStripeTexture",   kPillarStripe,   {1, 42, "WoodTexture"}),
    ScriptEntry(kScene,     45, "TileGridTexture",       kTileGrid),
    CubeMapEntry(kScene,    46, "WindowCube"),
    ScriptEntry(kScene,     47, "GlowDiscTexture",       kGlowDisc),
    ScriptEntry(kScene,     48, "FireNoiseTexture",      kFireNoise),
    ScriptEntry(kLettering, 49, "SignatureTexture",      kSignature,      {2, 50, "SignatureGlowTexture"}),
    ScriptEntry(kLettering, 52, "TitleGlowTexture",      kTitle,          {2, 51, "TitleTexture"}),
    ScriptEntry(kLettering, 55, "CreditsTexture",        kCredits,        {2, 56, "CreditsGlowTexture"}),
};
const int kTextureCatalogueSize = static_cast<int>(sizeof kTextureCatalogue / sizeof kTextureCatalogue[0]);

// Searches the entries in order, first the entry's own slot, then its further uploads: 34 is found
// under CyanSkyTexture as CyanSkyHoleTexture. A slot that is not in the table, such as 0 or 28,
// gives a null pointer, which callers must expect.
const char* TextureSlotName(int slot) {
  for (const TextureEntry& entry : kTextureCatalogue) {
    if (entry.slot == slot) return entry.name;
    // Stops at uploadCount, so the empty places with slot 0 are never compared.
    for (int i = 0; i < entry.uploadCount; ++i)
      if (entry.uploads[i].slot == slot) return entry.uploads[i].name;
  }
  return nullptr;
}
