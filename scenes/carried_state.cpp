// The registry of carried state and its report format.
#include "scenes/carried_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "scenes/scenes.h"

namespace {

std::vector<CarriedState>& Registry() {
  static std::vector<CarriedState> states;
  return states;
}

// Registration order across source files is the linker's; sorting by owner
// keeps the report stable (the sort is stable within one owner).
std::vector<CarriedState> Sorted() {
  std::vector<CarriedState> states = Registry();
  std::stable_sort(states.begin(), states.end(),
                   [](const CarriedState& a, const CarriedState& b) { return std::strcmp(a.name, b.name) < 0; });
  return states;
}

}  // namespace

void StateReport::Line(const std::string& name, std::initializer_list<double> values) {
  text_ += name;
  char number[32];
  for (double v : values) {
    std::snprintf(number, sizeof number, " %.9g", v);  // 9 digits read back to the same float
    text_ += number;
  }
  text_ += '\n';
}

void StateReport::Line(const std::string& name, const std::string& text) { text_ += name + " " + text + "\n"; }

CarriedStateRegistration::CarriedStateRegistration(const CarriedState& state) { Registry().push_back(state); }

void ResetCarriedState() {
  for (const CarriedState& state : Registry()) state.reset();
}

void ReportCarriedState(StateReport& report) {
  for (const CarriedState& state : Sorted())
    if (state.report) state.report(report);
}

void RunScene(const Scene& scene) {
  scene.step();
  scene.draw();
}
