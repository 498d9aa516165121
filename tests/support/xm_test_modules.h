// The player's small test modules: two channels at speed 6 (rows of
// 120 ms) with one looping square instrument, each case writing a few cells
// that exercise one area (notes, volume, envelopes, tempo, pattern loops and
// jumps, pitch effects). Compared against the reference players and pinned
// by the mixer's output digests.
#pragma once

#include <functional>
#include <vector>

#include "tests/support/xm_run.h"

struct ModuleCase {
  const char* name;
  std::function<void(XmTestModule&)> build;
};

inline const std::vector<ModuleCase>& SmallTestModules() {
  static const std::vector<ModuleCase> cases = {
    {"notes", [](XmTestModule& m) {
       for (int r = 0; r < 16; r += 4) m.At(0, r, 0) = {static_cast<uint8_t>(49 + r), 1, 0, 0, 0};
       m.At(0, 2, 1) = {61, 1, 0x20, 0, 0};
     }},
    {"volume", [](XmTestModule& m) {
       m.At(0, 0, 0) = {49, 1, 0, 0x0A, 0x04};
       m.At(0, 4, 0) = {0, 0, 0, 0x0A, 0x40};
       m.At(0, 8, 0) = {0, 0, 0x30, 0x0E, 0xC3};
       m.At(0, 10, 0) = {49, 1, 0x28, 0, 0};
       m.At(0, 11, 0) = {0, 0, 0x88, 0, 0};
       m.At(0, 12, 0) = {0, 0, 0x18, 0x0C, 0x40};
     }},
    {"envelope", [](XmTestModule& m) {
       XmTestInstrument& ins = m.instruments[0];
       ins.volume.points = {{0, 0}, {4, 64}, {20, 32}, {60, 48}};
       ins.volume.type = 1 | 2;
       ins.volume.sustain = 2;
       ins.fadeout = 0x0400;
       m.At(0, 0, 0) = {49, 1, 0, 0, 0};
       m.At(0, 10, 0) = {97, 0, 0, 0, 0};
     }},
    {"tempo", [](XmTestModule& m) {
       m.At(0, 0, 0) = {49, 1, 0, 0x0F, 0x03};
       m.At(0, 4, 0) = {53, 1, 0, 0x0F, 0xA0};
       m.At(0, 8, 0) = {56, 1, 0, 0x0F, 0x08};
       m.At(0, 12, 1) = {49, 1, 0, 0x0E, 0xE1};
     }},
    {"loops and jumps", [](XmTestModule& m) {
       m.AddPattern(8);
       m.orders = {0, 1};
       m.At(0, 0, 0) = {49, 1, 0, 0x0E, 0x60};
       m.At(0, 3, 0) = {56, 1, 0, 0x0E, 0x62};
       m.At(0, 5, 1) = {0, 0, 0, 0x0D, 0x02};
       m.At(1, 2, 0) = {61, 1, 0, 0, 0};
     }},
    {"pitch", [](XmTestModule& m) {
       m.At(0, 0, 0) = {49, 1, 0, 0x04, 0x48};
       m.At(0, 4, 0) = {61, 0, 0, 0x03, 0x08};
       m.At(0, 8, 0) = {0, 0, 0, 0x00, 0x37};
       m.At(0, 12, 0) = {37, 1, 0, 0x01, 0x04};
     }},
  };
  return cases;
}

// The module of a case: PlainModule(1, 16, 6) with the case's cells.
inline XmTestModule SmallTestModule(const ModuleCase& c) {
  XmTestModule m = PlainModule(1, 16, 6);
  c.build(m);
  return m;
}
