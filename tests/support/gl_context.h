// Headless GL for tests: one EGL context per test process, with the
// capability check run and the entry-point table filled.
#pragma once

#include <gtest/gtest.h>

#include <vector>

// Opens (once) a headless display of the given size, or resizes it by
// reopening. Fails the calling test with a clear message when no context can
// be made: a skipped GL test would hide a broken set-up.
::testing::AssertionResult OpenTestGlContext(int width = 1280, int height = 720);

// For a test that closed the display itself: the next OpenTestGlContext
// opens a new one.
void ForgetTestGlContext();

// Reads the current framebuffer's RGB pixels, rows bottom first.
std::vector<unsigned char> ReadPixelsRgb(int x, int y, int width, int height);
