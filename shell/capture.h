// Reading the window's picture back, for the headless inspection commands.
#pragma once

#include <string>
#include <vector>

// The window framebuffer's RGB pixels (windowWidth x windowHeight), rows
// top first as image files want them.
std::vector<unsigned char> ReadWindowPicture();

// Writes the window's picture as a PNG; false with a message in *error.
bool WriteWindowPng(const std::string& path, std::string* error);

// A headless window of the render size with the capability check done, for
// the content commands; false after saying why.
bool OpenContentDisplay(const char* command);
// Writes the window's picture, closes the display; the command's exit code.
int WritePictureAndClose(const char* command, const std::string& path);
