// Shared scene elements.
#include "scenes/toolkit.h"

ParticleBatch lightBatch;
ParticleBatch diffuseLightBatch;

void CreateSceneBatches() {
  CreateParticleBatch(lightBatch, 1);
  CreateParticleBatch(diffuseLightBatch, 1);
}
