// The GL headers the rendering code uses, and the table of extension entry
// points filled by the capability check. Call extension functions through
// the table: gl.UseProgramObjectARB(handle).
#pragma once

#ifdef _WIN32
// The GL headers of Windows stand on windows.h; keep its A/W macros from
// renaming a function of ours.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef FindResource
#endif

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

// Every entry point the capability check fetches, family by family, in the
// order it fetches them: X(pointer type, name without the "gl" prefix).
#define VT_GL_ENTRY_POINTS(X)                                           \
  /* shader objects */                                                  \
  X(PFNGLDELETEOBJECTARBPROC, DeleteObjectARB)                          \
  X(PFNGLGETHANDLEARBPROC, GetHandleARB)                                \
  X(PFNGLDETACHOBJECTARBPROC, DetachObjectARB)                          \
  X(PFNGLCREATESHADEROBJECTARBPROC, CreateShaderObjectARB)              \
  X(PFNGLSHADERSOURCEARBPROC, ShaderSourceARB)                          \
  X(PFNGLCOMPILESHADERARBPROC, CompileShaderARB)                        \
  X(PFNGLCREATEPROGRAMOBJECTARBPROC, CreateProgramObjectARB)            \
  X(PFNGLATTACHOBJECTARBPROC, AttachObjectARB)                          \
  X(PFNGLLINKPROGRAMARBPROC, LinkProgramARB)                            \
  X(PFNGLUSEPROGRAMOBJECTARBPROC, UseProgramObjectARB)                  \
  X(PFNGLVALIDATEPROGRAMARBPROC, ValidateProgramARB)                    \
  /* uniforms */                                                        \
  X(PFNGLUNIFORM1FARBPROC, Uniform1fARB)                                \
  X(PFNGLUNIFORM2FARBPROC, Uniform2fARB)                                \
  X(PFNGLUNIFORM3FARBPROC, Uniform3fARB)                                \
  X(PFNGLUNIFORM4FARBPROC, Uniform4fARB)                                \
  X(PFNGLUNIFORM1IARBPROC, Uniform1iARB)                                \
  X(PFNGLUNIFORM2IARBPROC, Uniform2iARB)                                \
  X(PFNGLUNIFORM3IARBPROC, Uniform3iARB)                                \
  X(PFNGLUNIFORM4IARBPROC, Uniform4iARB)                                \
  X(PFNGLUNIFORM1FVARBPROC, Uniform1fvARB)                              \
  X(PFNGLUNIFORM2FVARBPROC, Uniform2fvARB)                              \
  X(PFNGLUNIFORM3FVARBPROC, Uniform3fvARB)                              \
  X(PFNGLUNIFORM4FVARBPROC, Uniform4fvARB)                              \
  X(PFNGLUNIFORM1IVARBPROC, Uniform1ivARB)                              \
  X(PFNGLUNIFORM2IVARBPROC, Uniform2ivARB)                              \
  X(PFNGLUNIFORM3IVARBPROC, Uniform3ivARB)                              \
  X(PFNGLUNIFORM4IVARBPROC, Uniform4ivARB)                              \
  X(PFNGLUNIFORMMATRIX2FVARBPROC, UniformMatrix2fvARB)                  \
  X(PFNGLUNIFORMMATRIX3FVARBPROC, UniformMatrix3fvARB)                  \
  X(PFNGLUNIFORMMATRIX4FVARBPROC, UniformMatrix4fvARB)                  \
  /* object queries */                                                  \
  X(PFNGLGETOBJECTPARAMETERFVARBPROC, GetObjectParameterfvARB)          \
  X(PFNGLGETOBJECTPARAMETERIVARBPROC, GetObjectParameterivARB)          \
  X(PFNGLGETINFOLOGARBPROC, GetInfoLogARB)                              \
  X(PFNGLGETATTACHEDOBJECTSARBPROC, GetAttachedObjectsARB)              \
  X(PFNGLGETUNIFORMLOCATIONARBPROC, GetUniformLocationARB)              \
  X(PFNGLGETACTIVEUNIFORMARBPROC, GetActiveUniformARB)                  \
  X(PFNGLGETUNIFORMFVARBPROC, GetUniformfvARB)                          \
  X(PFNGLGETUNIFORMIVARBPROC, GetUniformivARB)                          \
  X(PFNGLGETSHADERSOURCEARBPROC, GetShaderSourceARB)                    \
  /* geometry-shader parameters */                                      \
  X(PFNGLPROGRAMPARAMETERIEXTPROC, ProgramParameteriEXT)                \
  X(PFNGLPROGRAMPARAMETERIARBPROC, ProgramParameteriARB)                \
  /* renderbuffers */                                                   \
  X(PFNGLISRENDERBUFFEREXTPROC, IsRenderbufferEXT)                      \
  X(PFNGLBINDRENDERBUFFEREXTPROC, BindRenderbufferEXT)                  \
  X(PFNGLDELETERENDERBUFFERSEXTPROC, DeleteRenderbuffersEXT)            \
  X(PFNGLGENRENDERBUFFERSEXTPROC, GenRenderbuffersEXT)                  \
  X(PFNGLRENDERBUFFERSTORAGEEXTPROC, RenderbufferStorageEXT)            \
  X(PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, GetRenderbufferParameterivEXT) \
  /* framebuffers */                                                    \
  X(PFNGLISFRAMEBUFFEREXTPROC, IsFramebufferEXT)                        \
  X(PFNGLBINDFRAMEBUFFEREXTPROC, BindFramebufferEXT)                    \
  X(PFNGLDELETEFRAMEBUFFERSEXTPROC, DeleteFramebuffersEXT)              \
  X(PFNGLGENFRAMEBUFFERSEXTPROC, GenFramebuffersEXT)                    \
  X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, CheckFramebufferStatusEXT)      \
  X(PFNGLFRAMEBUFFERTEXTURE1DEXTPROC, FramebufferTexture1DEXT)          \
  X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, FramebufferTexture2DEXT)          \
  X(PFNGLFRAMEBUFFERTEXTURE3DEXTPROC, FramebufferTexture3DEXT)          \
  X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, FramebufferRenderbufferEXT)    \
  X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC, GetFramebufferAttachmentParameterivEXT) \
  X(PFNGLGENERATEMIPMAPEXTPROC, GenerateMipmapEXT)                      \
  /* multitexture */                                                    \
  X(PFNGLMULTITEXCOORD1FARBPROC, MultiTexCoord1fARB)                    \
  X(PFNGLMULTITEXCOORD2FARBPROC, MultiTexCoord2fARB)                    \
  X(PFNGLMULTITEXCOORD3FARBPROC, MultiTexCoord3fARB)                    \
  X(PFNGLMULTITEXCOORD4FARBPROC, MultiTexCoord4fARB)                    \
  X(PFNGLACTIVETEXTUREARBPROC, ActiveTextureARB)                        \
  X(PFNGLCLIENTACTIVETEXTUREARBPROC, ClientActiveTextureARB)            \
  /* vertex buffers */                                                  \
  X(PFNGLBINDBUFFERARBPROC, BindBufferARB)                              \
  X(PFNGLDELETEBUFFERSARBPROC, DeleteBuffersARB)                        \
  X(PFNGLGENBUFFERSARBPROC, GenBuffersARB)                              \
  X(PFNGLISBUFFERARBPROC, IsBufferARB)                                  \
  X(PFNGLBUFFERDATAARBPROC, BufferDataARB)                              \
  X(PFNGLBUFFERSUBDATAARBPROC, BufferSubDataARB)                        \
  X(PFNGLGETBUFFERSUBDATAARBPROC, GetBufferSubDataARB)                  \
  X(PFNGLMAPBUFFERARBPROC, MapBufferARB)                                \
  X(PFNGLUNMAPBUFFERARBPROC, UnmapBufferARB)                            \
  X(PFNGLGETBUFFERPARAMETERIVARBPROC, GetBufferParameterivARB)          \
  X(PFNGLGETBUFFERPOINTERVARBPROC, GetBufferPointervARB)                \
  /* point parameters */                                                \
  X(PFNGLPOINTPARAMETERFARBPROC, PointParameterfARB)                    \
  X(PFNGLPOINTPARAMETERFVARBPROC, PointParameterfvARB)                  \
  /* draw buffers */                                                    \
  X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                  \
  /* texture buffers, instancing */                                     \
  X(PFNGLTEXBUFFERARBPROC, TexBufferARB)                                \
  X(PFNGLDRAWELEMENTSINSTANCEDARBPROC, DrawElementsInstancedARB)        \
  /* blending */                                                        \
  X(PFNGLBLENDEQUATIONPROC, BlendEquation)                              \
  X(PFNGLBLENDCOLORPROC, BlendColor)                                    \
  /* transform feedback and generic attributes (the loading object's    \
     per-vertex bake, used only where the driver has them) */           \
  X(PFNGLTRANSFORMFEEDBACKVARYINGSPROC, TransformFeedbackVaryings)      \
  X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                            \
  X(PFNGLBEGINTRANSFORMFEEDBACKPROC, BeginTransformFeedback)            \
  X(PFNGLENDTRANSFORMFEEDBACKPROC, EndTransformFeedback)                \
  X(PFNGLGENQUERIESARBPROC, GenQueriesARB)                              \
  X(PFNGLDELETEQUERIESARBPROC, DeleteQueriesARB)                        \
  X(PFNGLBEGINQUERYARBPROC, BeginQueryARB)                              \
  X(PFNGLENDQUERYARBPROC, EndQueryARB)                                  \
  X(PFNGLGETQUERYOBJECTUIVARBPROC, GetQueryObjectuivARB)                \
  X(PFNGLBINDATTRIBLOCATIONARBPROC, BindAttribLocationARB)              \
  X(PFNGLVERTEXATTRIBPOINTERARBPROC, VertexAttribPointerARB)            \
  X(PFNGLENABLEVERTEXATTRIBARRAYARBPROC, EnableVertexAttribArrayARB)    \
  X(PFNGLDISABLEVERTEXATTRIBARRAYARBPROC, DisableVertexAttribArrayARB)   \
  X(PFNGLMULTIDRAWELEMENTSBASEVERTEXPROC, MultiDrawElementsBaseVertex)  \
  X(PFNGLGENTRANSFORMFEEDBACKSPROC, GenTransformFeedbacks)              \
  X(PFNGLBINDTRANSFORMFEEDBACKPROC, BindTransformFeedback)              \
  X(PFNGLDELETETRANSFORMFEEDBACKSPROC, DeleteTransformFeedbacks)      \
  /* fences (batches of long drawing, where the driver has them) */     \
  X(PFNGLFENCESYNCPROC, FenceSync)                                      \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                            \
  X(PFNGLDELETESYNCPROC, DeleteSync)

struct GlEntryPoints {
// Turns each pair of the list into one member: X(PFNGLUSEPROGRAMOBJECTARBPROC,
// UseProgramObjectARB) becomes a pointer of that type named UseProgramObjectARB, starting as null.
// Calling through a pointer that is still null is undefined, so code using an entry that a driver
// may lack has to test it first. The macro is undefined again below, so it does not leak into the
// files that include this header.
#define VT_DECLARE_ENTRY(type, name) type name = nullptr;
  // Members appear in list order, and no semicolon follows because every expansion ends with its
  // own. A new entry point needs only a line in the list to gain its member; a name listed twice
  // fails to compile as a repeated member. In the list, every line but the last must end in a
  // backslash, and comments there must be block comments, since lines are joined before comments
  // are removed and a // would swallow all entries after it. Type and name are not checked against
  // each other here, so a wrong pairing shows only where the entry is called, if its arguments do
  // not fit.
  VT_GL_ENTRY_POINTS(VT_DECLARE_ENTRY)
#undef VT_DECLARE_ENTRY
};

// Filled once by CheckGlCapabilities; a pointer the driver lacks stays null.
extern GlEntryPoints gl;
