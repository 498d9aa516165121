// Reading the window's picture back, for the headless inspection commands.
#pragma once

#include <string>
#include <vector>

// The window framebuffer's RGB pixels (windowWidth x windowHeight), rows
// top first as image files want them.
std::vector<unsigned char> ReadWindowPicture();

// Writes the window's picture as a PNG; false with a message in *error.
bool WriteWindowPng(const std::string& path, std::string* error);
