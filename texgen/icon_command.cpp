// The "icon" command: the program's icon, made by the texture generator.
// The loading bar's disc (a ring around a dot) gives the shape and the
// opacity, the fire noise its colours. No GL.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "platform/image_file.h"
#include "texgen/generate.h"

namespace {

// RunIconCommand checks the arguments, picks two catalogue entries by slot and generates just
// those. It then resamples both textures to the icon size with Sample: the mean of the disc's
// channels becomes the alpha, the noise supplies the RGB. A missing slot or a failed write is
// reported on stderr and returns 1.
constexpr int kShapeSlot = 53;   // LoaderDiscTexture
constexpr int kColourSlot = 48;  // FireNoiseTexture

// The texture at the centre of icon pixel (x, y), filtered bilinearly and
// wrapped as GL samples it; channels 0..1.
void Sample(const GeneratedTexture& t, int x, int y, int size, double out[3]) {
  const int n = int(t.size);
  // Maps pixel centre to texel centre: at n = 256 and size = 128, x = 0 gives u = 0.5, an even mix
  // of texels 0 and 1.
  const double u = (x + 0.5) * n / size - 0.5, v = (y + 0.5) * n / size - 0.5;
  // floor, not a plain cast, since u can be negative: n = 256, size = 512, x = 0 gives u = -0.25,
  // so u0 = -1 and fu = 0.75. A cast would give 0 and a negative weight.
  const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
  const double fu = u - u0, fv = v - v0;
  for (int c = 0; c < 3; ++c) out[c] = 0.0;
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const double w = (dx ? fu : 1.0 - fu) * (dy ? fv : 1.0 - fv);
      const size_t at = PixelOffset(t.size, Wrap(u0 + dx, t.size), Wrap(v0 + dy, t.size));
      for (int c = 0; c < 3; ++c) out[c] += w * t.pixels[at + c] / 255.0;
    }
}

// Declared ahead because kIcon holds the function's address while the function itself refers to
// kIcon.
int RunIconCommand(int argc, char** argv);
const Command kIcon = {
    "icon", "OUT.png [--size N]", "write the program's icon, made by the texture generator",
    "Writes an N x N RGBA PNG (default 256): the loading bar's disc texture as the shape, coloured\n"
    "by the fire noise texture. No GL context is needed.",
    RunIconCommand};
const CommandRegistration kRegisterIcon{kIcon};

int RunIconCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kIcon, argc, argv, {}, {"--size"}, 1, 1, &args, &exitCode)) return exitCode;
  long size = 256;
  if (args.values.count("--size") && (!ParseInteger(args.Value("--size"), &size) || size < 16 || size > 1024))
    return CommandLineError(kIcon, "--size needs a whole number 16..1024");
  if (!CheckOutputArgument(kIcon, args.positional[0], ".png", &exitCode)) return exitCode;

  std::vector<const TextureEntry*> entries;
  // Compares the entry's own slot only, so a texture made as a further upload of another entry
  // would not be found here.
  for (const TextureEntry* entry : CatalogueEntries())
    if (entry->slot == kShapeSlot || entry->slot == kColourSlot) entries.push_back(entry);
  const GeneratedTexture *shape = nullptr, *colour = nullptr;
  // shape and colour point into this vector, so it must stay alive and unchanged until the pixel
  // loop is done.
  const std::vector<GeneratedTexture> textures = GenerateTextures(entries);
  for (const GeneratedTexture& t : textures) {
    if (t.slot == kShapeSlot) shape = &t;
    if (t.slot == kColourSlot) colour = &t;
  }
  if (!shape || !colour) {
    std::fprintf(stderr, "veltrane icon: the catalogue has no slot %d or %d\n", kShapeSlot, kColourSlot);
    return 1;
  }

  const int n = int(size);
  std::vector<uint8_t> rgba(size_t(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double s[3], c[3];
      Sample(*shape, x, y, n, s);
      Sample(*colour, x, y, n, c);
      const double alpha = std::clamp((s[0] + s[1] + s[2]) / 3.0, 0.0, 1.0);
      uint8_t* out = &rgba[(size_t(y) * n + x) * 4];
      // Adding 0.5 rounds to nearest, and min holds full intensity, 255.5, at 255. The colour is
      // not multiplied by alpha, as PNG stores straight alpha.
      for (int k = 0; k < 3; ++k) out[k] = uint8_t(std::min(255.0, 255.0 * c[k] + 0.5));
      out[3] = uint8_t(alpha * 255.0 + 0.5);
    }
  std::string error;
  if (!WritePng(args.positional[0], n, n, 4, rgba.data(), &error)) {
    std::fprintf(stderr, "veltrane icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
