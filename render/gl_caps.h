// The capability check run right after the GL context exists: the eight
// extensions the show cannot do without, then the entry-point table.
#pragma once

#include <string>

// Extension matching over an extension string: the name must stand as a
// substring that ends at white space or at the end of the string. Only the
// end of a match is tested; a match that continues is skipped and the
// search goes on after it.
bool HasExtensionIn(const char* extensions, const char* name);

// The same over the current context's GL_EXTENSIONS string.
bool HasGlExtension(const char* name);

// 0 when every required extension is present (the entry points are then
// fetched), otherwise the code 1..8 of the first one missing.
int CheckGlCapabilities();

// The same check over a given extension string, without fetching anything.
int CapabilityCodeFor(const char* extensions);

// The message shown for a failed check, for codes 1..8; empty for others.
std::string CapabilityMessage(int code);

// True on Mesa's software rasterisers (llvmpipe, softpipe), whose textures
// and render targets live in the CPU's memory: some work is cheaper done on
// the CPU there than through the driver. Read once, from the first context.
bool SoftwareRasteriser();
