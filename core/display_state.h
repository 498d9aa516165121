// Sizes of the window and of the fixed render picture, the letterbox between
// them, and the storage for matrices read back from light cameras.
#pragma once

// Client size of the window (the chosen list entry); also the viewport
// whenever the default framebuffer is drawn to.
extern int windowWidth;
extern int windowHeight;
// Size of every screen-sized render target and the aspect of the scene
// projection, whatever the window.
constexpr int renderWidth = 1280;
constexpr int renderHeight = 720;
// True while the display mode is changed.
extern bool fullscreen;

// Storage for matrices read back from a light or projector camera: two
// pairs of (modelview, projection), filled by the scenes.
struct LightMatrices {
  float modelview[16];
  float projection[16];
};
extern LightMatrices lightMatrices[2];

// Height of the letterboxed 16:9 picture in units of the window's
// half-height: (renderHeight / renderWidth) x (windowWidth / windowHeight).
double LetterboxFactor();
