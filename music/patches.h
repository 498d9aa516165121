// The synthesizer patches of the show's fifteen sample slots.
#pragma once

#include "music/synth.h"

constexpr int kSampleSlots = 15;

// The patch that fills sample slot `slot` (1..15); slot 15 plays the patch of
// slot 2 again. An empty patch (null bytes) for any other number.
SynthPatch BuiltInPatch(int slot);
