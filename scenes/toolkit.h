// Elements several scenes share.
#pragma once

#include "mesh/particles.h"

// The two one-quad batches made at precalc. The light batch holds the
// scene's light (its eye centre is the light point the lit programs read)
// and is also the tile floor's glow sprite; the second one serves the
// diffuse-white program's light in the same way.
extern ParticleBatch lightBatch;
extern ParticleBatch diffuseLightBatch;

// Creates both batches (precalc).
void CreateSceneBatches();
