// Building all content behind the loading screen, in one fixed order.
#pragma once

// One step of the build and the progress point shown after it (0: none).
struct PrecalcStep {
  const char* name;
  void (*run)();
  int progress;
};

// Every step in order. The last one finishes the music module; the outro
// follows it.
const PrecalcStep* PrecalcSteps(int* count);

// The whole sequence with the loading screen; returns when the outro ended.
void RunPrecalc();

// The steps alone, without progress pictures or outro (tools, tests, the
// benchmark). `stepDone` is called after each with its name, when given.
void BuildAllContent(void (*stepDone)(const PrecalcStep& step, void* user) = nullptr, void* user = nullptr);
