// Window size, fullscreen flag and the light matrices.
#include "core/display_state.h"

int windowWidth = 1280;
int windowHeight = 720;
bool fullscreen = false;
// Static storage: allocated once with the program and never freed.
LightMatrices lightMatrices[2];

double LetterboxFactor() {
  return (double(renderHeight) / double(renderWidth)) * (double(windowWidth) / double(windowHeight));
}
