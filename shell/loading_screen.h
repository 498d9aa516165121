// The loading screen: the blurred loading object, the progress bar and its
// caption, the wall-clock cross-fade between progress points and the outro.
#pragma once

// Draws the loading picture for percent p into PostTarget (slot 86).
void DrawLoadingPicture(int percent);
// p / 10 + 1 bar segments as masked sprites, at the given strength.
void DrawLoadingBar(int percent, float strength);
// Window: the new picture (slot 86) with the snapshot (slot 68) over it at
// weight 1 - x; x = 0 shows the old picture, x = 1 the new.
void CrossFadeFromSnapshot(float x);
// Draws the picture for p, cross-fades to it over about 266 ms of wall time
// and keeps it as the new snapshot. The window events that came meanwhile
// are taken off the queue unhandled but for quit requests; false, at once,
// when a quit has been asked for.
bool ShowLoadingProgress(int percent);

// One frame of the outro at s in 0..1 (object thrown out to the left, bar
// and caption fading), drawn into the window.
void DrawLoadingOutroFrame(float s);
// The outro loop: about 1.66 s of wall time; false, at once, when a quit
// has been asked for.
bool PlayLoadingOutro();
