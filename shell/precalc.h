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

// The whole sequence with the loading screen; returns when the outro ended,
// true, or when a quit was asked for (a signal, the window closed, Escape,
// the window lost), false: at once between loading pictures, otherwise at
// the end of the step under way. The rest is then never built.
bool RunPrecalc();
// The same over other steps (tests).
bool RunPrecalcSteps(const PrecalcStep* steps, int count);

// The steps alone, without progress pictures or outro (tools, tests, the
// benchmark). `stepDone` is called after each with its name, when given.
void BuildAllContent(void (*stepDone)(const PrecalcStep& step, void* user) = nullptr, void* user = nullptr);
// What the scenes draw with alone, for the commands that draw scene frames
// and nothing else: the steps without the loading object (its build and
// bake) and the music module, whose samples no picture reads (the clock
// reads only the module's positions, which its template has as well).
void BuildSceneContent();
