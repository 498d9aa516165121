// Reading the window's picture back, for the headless inspection commands.
#pragma once

#include <string>
#include <vector>

// The window framebuffer's RGB pixels (windowWidth x windowHeight), rows
// top first as image files want them.
std::vector<unsigned char> ReadWindowPicture();
// The same into buffers the caller keeps from frame to frame: `scratch`
// receives the rows bottom first as GL reads them, `picture` top first.
void ReadWindowPicture(std::vector<unsigned char>& scratch, std::vector<unsigned char>& picture);

// Writes the window's picture as a PNG; false with a message in *error.
bool WriteWindowPng(const std::string& path, std::string* error);

// A headless window with the capability check done, for the content
// commands: of the render size unless a window size is given (the picture
// is letterboxed into it as in the show); false after saying why.
bool OpenContentDisplay(const char* command, int width = 0, int height = 0);
// Writes the window's picture, closes the display; the command's exit code.
int WritePictureAndClose(const char* command, const std::string& path);
