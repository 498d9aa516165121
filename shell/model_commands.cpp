// The "models" and "preview" commands: build every model headless, then list
// the meshes or draw one model from three sides.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "mesh/baked_pictures.h"
#include "mesh/models.h"
#include "mesh/preview.h"
#include "mesh/vertex_buffers.h"
#include "platform/image_file.h"
#include "render/gl_caps.h"
#include "render/state.h"
#include "shell/display.h"

namespace {

// Two console commands share one headless build of all the models: one prints mesh counts and
// optional digests, the other writes a picture of one model and a summary line. Registration
// objects at namespace scope tie each command's description to its handler, so the handlers are
// declared ahead of the descriptions that point to them. Both handlers parse their arguments
// first, then build, read the finished models and close the display. Exit code 0 means the listing
// or picture was completed.
int RunModelsCommand(int argc, char** argv);
int RunPreviewCommand(int argc, char** argv);

const Command kModels = {
    "models", "[--digest]", "build every model and list its meshes",
    "Builds all scene models on a headless GL context, in precalc order, and prints one line per\n"
    "mesh: <ModelName> <mesh index> <vertices> <triangles>.\n"
    "  --digest  adds a 64-bit FNV-1a digest of the mesh's arrays (positions, indices, texture\n"
    "            coordinates, normals, tangents, binormals), to compare builds byte for byte",
    RunModelsCommand};
const Command kPreview = {
    "preview", "NAME OUT.png [--mesh K] [--size N]", "draw one built model from three sides into a PNG",
    "Builds all scene models headless, then draws model NAME (as listed by \"veltrane models\")\n"
    "flat-shaded in three orthographic views side by side: front (from +z), side (from +x) and\n"
    "three-quarter from above, each framed to the model. Faces the show draws are grey; faces it\n"
    "would cull (seen from behind) are red.\n"
    "  --mesh K  only mesh K of the model\n"
    "  --size N  pixels per view, 64..2048 (default 512)",
    RunPreviewCommand};
// Objects at namespace scope in one file are initialised from top to bottom, so the registrations
// stay below the commands they are given.
const CommandRegistration kRegisterModels{kModels};
const CommandRegistration kRegisterPreview{kPreview};

// The window cube's faces are copied from the window's lower-left 512 x 512.
constexpr int kMinimumWindow = 512;

// FNV-1a over the bytes of the arrays a mesh is drawn from, each array's
// length included.
uint64_t MeshDigest(const Mesh& mesh) {
  uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Xor comes before the multiply, as FNV-1a requires; the unsigned product wraps modulo 2^64.
    for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  };
  const auto addArray = [&add](const auto& array) {
    // The fixed 64-bit length keeps array boundaries in the digest: an empty array still adds
    // eight zero bytes, so values moved from one array to the next change the result.
    const uint64_t n = array.size();
    add(&n, sizeof n);
    add(array.data(), array.size() * sizeof array[0]);
  };
  // The order of these calls is part of the digest; changing it makes digests incomparable with
  // earlier listings.
  addArray(mesh.positions);
  addArray(mesh.indices);
  addArray(mesh.texCoords);
  addArray(mesh.normals);
  addArray(mesh.tangents);
  addArray(mesh.binormals);
  return hash;
}

// Opens a headless context and builds every model; false after a message.
bool BuildModelsHeadless(const Command& command, int width, int height) {
  // On failure the callers return 1 without calling CloseDisplay; after success, closing is their
  // job.
  if (!OpenHeadlessCommandDisplay(command.name, width, height)) return false;
  ResetFrameState();
  ReserveBufferNames();
  CreateBuilderTargets();
  BuildAllModels();
  return true;
}

int RunModelsCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kModels, argc, argv, {"--digest"}, {}, 0, 0, &args, &exitCode)) return exitCode;
  if (!BuildModelsHeadless(kModels, kMinimumWindow, kMinimumWindow)) return 1;
  const bool digest = args.Has("--digest");
  for (int i = 0; i < kModelCount; ++i) {
    const Model& model = *kModelTable[i].model;
    for (size_t m = 0; m < model.meshes.size(); ++m) {
      const Mesh& mesh = model.meshes[m];
      std::printf("%s %zu %u %u", kModelTable[i].name, m, mesh.vertexCount, mesh.triangleCount);
      // Zero padding keeps each digest 16 digits wide, and the cast matches %llx where uint64_t is
      // a different type.
      if (digest) std::printf(" %016llx", static_cast<unsigned long long>(MeshDigest(mesh)));
      std::printf("\n");
    }
  }
  CloseDisplay();
  return 0;
}

int RunPreviewCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kPreview, argc, argv, {}, {"--mesh", "--size"}, 2, 2, &args, &exitCode)) return exitCode;
  const std::string name = args.positional[0], out = args.positional[1];
  // The name and options are checked before the build, so a mistyped argument costs no model
  // building.
  const NamedModel* named = FindNamedModel(name.c_str());
  if (!named) return CommandLineError(kPreview, "no model \"" + name + "\" (see veltrane models)");
  long size = 512, mesh = AllMeshes;
  if (args.values.count("--size") && (!ParseInteger(args.Value("--size"), &size) || size < 64 || size > 2048))
    return CommandLineError(kPreview, "--size must be a whole number from 64 to 2048");
  if (args.values.count("--mesh") && (!ParseInteger(args.Value("--mesh"), &mesh) || mesh < 0))
    return CommandLineError(kPreview, "--mesh must be a mesh index");
  if (!CheckOutputArgument(kPreview, out, ".png", &exitCode)) return exitCode;

  const int panel = int(size);
  // The three views lie side by side, but the window never goes below the minimum: size 64 needs
  // 192 x 64 and gets 512 x 512, while size 512 gets 1536 x 512.
  if (!BuildModelsHeadless(kPreview, std::max(3 * panel, kMinimumWindow), std::max(panel, kMinimumWindow))) return 1;
  Model& model = *named->model;
  // The mesh count is known only after the build. AllMeshes is exempt because it selects the whole
  // model; otherwise a model with 3 meshes accepts 0 to 2.
  if (mesh != long(AllMeshes) && size_t(mesh) >= model.meshes.size()) {
    std::fprintf(stderr, "veltrane preview: %s has %zu meshes, no mesh %ld\n", name.c_str(), model.meshes.size(),
                 mesh);
    CloseDisplay();
    return 1;
  }

  std::vector<uint8_t> rgb;
  std::string error;
  Bounds bounds;
  // The chain stops at the first failure, so the PNG is written only once the picture and its
  // bounds both exist.
  const bool drawn = RenderModelPreview(model, unsigned(mesh), panel, &rgb, &error) &&
                     ModelBounds(model, unsigned(mesh), &bounds) &&
                     WritePng(out, 3 * panel, panel, 3, rgb.data(), &error);
  CloseDisplay();
  if (!drawn) {
    std::fprintf(stderr, "veltrane preview: %s: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  unsigned vertices = 0, triangles = 0;
  // Uses the same selection as the drawing, so with --mesh the totals cover that mesh alone.
  for (const Mesh& m : SelectMeshes(model, unsigned(mesh))) {
    vertices += m.vertexCount;
    triangles += m.triangleCount;
  }
  std::printf("%s: %u vertices, %u triangles, x %g..%g, y %g..%g, z %g..%g -> %s\n", name.c_str(), vertices,
              triangles, bounds.low.x, bounds.high.x, bounds.low.y, bounds.high.y, bounds.low.z, bounds.high.z,
              out.c_str());
  return 0;
}

}  // namespace
