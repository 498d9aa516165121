// The colour split's kept angle.
#include "scenes/colour_split.h"

#include "render/programs.h"
#include "scenes/carried_state.h"

float chromaticAngel = 0.0f;

namespace {

// Must match the initialiser above: ResetCarriedState calls this before a replay, and another
// value would turn every later split away from the live show's angle.
void ResetColourSplit() { chromaticAngel = 0.0f; }
void ReportColourSplit(StateReport& report) { report.Line("chromaticAngel", {chromaticAngel}); }
const CarriedStateRegistration kRegisterColourSplit{{"colour split", ResetColourSplit, ReportColourSplit}};

}  // namespace

void SetChromaticAngel() { SetUniform1f(ChromaticProgram, "angel", chromaticAngel); }
