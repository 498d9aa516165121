// Shared builder steps.
#include "mesh/build_steps.h"

#include <string>

#include "mesh/modifiers.h"
#include "mesh/primitives.h"
#include "platform/message_box.h"

// A null block skips LoadModel and reports the initial "no data"; either failure clears the
// meshes, so SelectMeshes then yields an empty range.
void LoadPacked(Model& model, const PackedModelData* data, const char* name) {
  std::string error = "no data";
  if (data && LoadModel(model, *data, &error)) return;
  model.meshes.clear();
  const std::string text = std::string("Model \"") + name + "\": " + error;
  ShowMessageBox(text.c_str(), "ERROR", MessageIcon::Stop, MessageButtons::Ok);
}

void WeldAt(Model& model, double tolerance) {
  weldTolerance = tolerance;
  Weld(model, AllMeshes);
  // Zero makes WeldMesh return at once in later plain welds.
  weldTolerance = 0.0;
}
