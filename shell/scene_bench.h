// Timing of the scenes' frames, for the bench command.
#pragma once

// Prints "reference frame  X ms" (a full-screen letterboxed copy of one
// target and the present), then one line per scene, "scene N NAME  median X
// ms  p90 Y ms", over framesPerScene frames spread evenly across its window.
// The content must be built on a current headless context.
void PrintSceneBench(int framesPerScene);
