// Extension matching, the capability codes and the entry-point table.
#include <gtest/gtest.h>

#include <string>

#include "render/gl.h"
#include "render/gl_caps.h"
#include "tests/support/gl_context.h"

namespace {

const char* const kAllRequired =
    "GL_EXT_framebuffer_object GL_ARB_multitexture GL_ARB_shading_language_100 "
    "GL_EXT_texture_filter_anisotropic GL_ARB_texture_non_power_of_two GL_ARB_vertex_buffer_object "
    "GL_ARB_texture_cube_map GL_ARB_point_parameters GL_ARB_point_sprite";

TEST(ExtensionMatching, EndOfMatchDecides) {
  struct Case {
    const char* extensions;
    const char* name;
    bool present;
  } cases[] = {
      {"GL_ARB_multitexture GL_EXT_x", "GL_ARB_multitexture", true},
      {"GL_EXT_x GL_ARB_multitexture", "GL_ARB_multitexture", true},       // last, no trailing blank
      {"GL_ARB_multitextureX GL_EXT_x", "GL_ARB_multitexture", false},     // only a prefix of a longer name
      {"GL_ARB_multitexture_foo", "GL_ARB_multitexture", false},
      {"GL_ARB_multitexture_foo GL_ARB_multitexture", "GL_ARB_multitexture", true},  // found on a later match
      {"GL_ARB_multitexture\tGL_EXT_x", "GL_ARB_multitexture", true},      // any white space ends a name
      {"XGL_ARB_multitexture GL_EXT_x", "GL_ARB_multitexture", true},      // the character before is not tested
      {"", "GL_ARB_multitexture", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasExtensionIn(c.extensions, c.name), c.present) << '"' << c.extensions << "\" / " << c.name;
}

TEST(CapabilityCode, FirstMissingExtensionWins) {
  auto without = [](const std::string& name) {
    std::string s = kAllRequired;
    s.replace(s.find(name), name.size(), "GL_EXT_removed");
    return s;
  };
  EXPECT_EQ(CapabilityCodeFor(kAllRequired), 0);
  EXPECT_EQ(CapabilityCodeFor(""), 1);  // everything missing: the first check reports
  EXPECT_EQ(CapabilityCodeFor(without("GL_EXT_framebuffer_object").c_str()), 1);
  EXPECT_EQ(CapabilityCodeFor(without("GL_ARB_multitexture").c_str()), 2);
  EXPECT_EQ(CapabilityCodeFor(without("GL_ARB_texture_cube_map").c_str()), 7);
  EXPECT_EQ(CapabilityCodeFor(without("GL_ARB_point_parameters").c_str()), 8);
  EXPECT_EQ(CapabilityCodeFor(without("GL_ARB_point_sprite").c_str()), 8);
  // A required name standing only as the start of a longer one does not count.
  std::string prefixOnly = kAllRequired;
  prefixOnly.replace(prefixOnly.find("GL_ARB_multitexture"), 19, "GL_ARB_multitextureZ");
  EXPECT_EQ(CapabilityCodeFor(prefixOnly.c_str()), 2);
}

TEST(CapabilityCode, Messages) {
  EXPECT_EQ(CapabilityMessage(1), "GL_EXT_framebuffer_object not supported");
  EXPECT_EQ(CapabilityMessage(2), "GL_ARB_multitexture not supported");
  EXPECT_EQ(CapabilityMessage(3), "GL_ARB_shading_language_100");
  EXPECT_EQ(CapabilityMessage(4), "GL_EXT_texture_filter_anisotropic");
  EXPECT_EQ(CapabilityMessage(5), "GL_ARB_texture_non_power_of_two");
  EXPECT_EQ(CapabilityMessage(6), "GL_ARB_vertex_buffer_object");
  EXPECT_EQ(CapabilityMessage(7), "GL_ARB_texture_cube_map");
  EXPECT_EQ(CapabilityMessage(8), "GL_ARB_point_sprite");
  EXPECT_EQ(CapabilityMessage(0), "");
}

TEST(CapabilityCode, SoftwareGlHasEverythingAndTheEntryPoints) {
  ASSERT_TRUE(OpenTestGlContext(64, 64));
  EXPECT_EQ(CheckGlCapabilities(), 0);
  // The entry points the program calls are all there on Mesa.
  EXPECT_NE(gl.CreateShaderObjectARB, nullptr);
  EXPECT_NE(gl.GetUniformLocationARB, nullptr);
  EXPECT_NE(gl.BindFramebufferEXT, nullptr);
  EXPECT_NE(gl.RenderbufferStorageEXT, nullptr);
  EXPECT_NE(gl.ActiveTextureARB, nullptr);
  EXPECT_NE(gl.BufferDataARB, nullptr);
  EXPECT_NE(gl.DrawBuffers, nullptr);
  EXPECT_NE(gl.BlendColor, nullptr);
  EXPECT_NE(gl.BlendEquation, nullptr);
}

}  // namespace
