// Extension matching, the capability table and entry-point loading.
#include "render/gl_caps.h"

#include <cctype>
#include <cstring>

#include "platform/display.h"
#include "render/gl.h"

// Decides whether the renderer can start: the driver's extension string is matched against a
// required list, the first gap becomes a numeric code with a message, and a complete match fills
// this table with function pointers. DrawMaskedSprite calls through it, so CheckGlCapabilities has
// to return 0 before that pass runs.
GlEntryPoints gl;

namespace {

// Codes 1..8 in order; code 8 needs both point extensions.
//   code  extension                             message after a failure
struct RequiredExtension {
  int code;
  const char* name;
  const char* message;
};
const RequiredExtension kRequired[] = {
    {1, "GL_EXT_framebuffer_object", "GL_EXT_framebuffer_object not supported"},
    {2, "GL_ARB_multitexture", "GL_ARB_multitexture not supported"},
    {3, "GL_ARB_shading_language_100", "GL_ARB_shading_language_100"},
    {4, "GL_EXT_texture_filter_anisotropic", "GL_EXT_texture_filter_anisotropic"},
    {5, "GL_ARB_texture_non_power_of_two", "GL_ARB_texture_non_power_of_two"},
    {6, "GL_ARB_vertex_buffer_object", "GL_ARB_vertex_buffer_object"},
    {7, "GL_ARB_texture_cube_map", "GL_ARB_texture_cube_map"},
    {8, "GL_ARB_point_parameters", "GL_ARB_point_sprite"},
    {8, "GL_ARB_point_sprite", "GL_ARB_point_sprite"},
};

void LoadEntryPoints() {
#define VT_LOAD_ENTRY(type, name) gl.name = reinterpret_cast<type>(GetGlProcAddress("gl" #name));
  VT_GL_ENTRY_POINTS(VT_LOAD_ENTRY)
#undef VT_LOAD_ENTRY
}

}  // namespace

bool HasExtensionIn(const char* extensions, const char* name) {
  // An empty name would match with length 0, and the search below could stay at one place for
  // ever.
  if (!extensions || !name || !*name) return false;
  const size_t length = std::strlen(name);
  // Looking for GL_EXT_texture in "GL_EXT_texture3D GL_EXT_texture", the first match fails at the
  // '3' and the second succeeds at the end of the string.
  for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + length, name)) {
    const unsigned char next = static_cast<unsigned char>(at[length]);
    if (next == '\0' || std::isspace(next)) return true;
  }
  return false;
}

bool HasGlExtension(const char* name) {
  return HasExtensionIn(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

int CapabilityCodeFor(const char* extensions) {
  // Table order decides the code when several are missing: without 3 and 6 the result is 3. A null
  // string gives 1.
  for (const RequiredExtension& r : kRequired)
    if (!HasExtensionIn(extensions, r.name)) return r.code;
  return 0;
}

int CheckGlCapabilities() {
  int code = CapabilityCodeFor(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  if (code == 0) LoadEntryPoints();
  return code;
}

std::string CapabilityMessage(int code) {
  for (const RequiredExtension& r : kRequired)
    if (r.code == code) return r.message;
  return {};
}

bool SoftwareRasteriser() {
  // The first call fixes the answer for the whole run, so a context must be current by then.
  static const bool software = [] {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
  }();
  return software;
}
