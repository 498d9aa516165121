// A labelled contact sheet of generated textures, for looking at them all
// at once: one 256 x 256 cell per texture in slot order, each captioned with
// its slot and name in the show's pixel font.
#pragma once

#include <string>
#include <vector>

#include "texgen/generate.h"

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height x 3, top row first
};

RgbImage MakeContactSheet(const std::vector<GeneratedTexture>& textures);

// "WarmNoiseTexture" -> "WARM NOISE": the caption words of a slot name.
std::string CaptionWords(const char* name);
