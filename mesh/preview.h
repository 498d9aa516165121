// Inspection pictures of built models: three flat-shaded orthographic views
// side by side (front from +z, side from +x, three-quarter from above),
// each framed tightly around the model. Faces the show draws (clockwise on
// screen) are grey; faces it would cull are red, so winding slips show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/model.h"

struct Bounds {
  Point3 low, high;
};
// Bounds of the selected meshes' positions; false when they have none.
bool ModelBounds(Model& model, unsigned meshIndex, Bounds* bounds);

// Draws the views into the current framebuffer (at least 3 x panelSize by
// panelSize) and reads them back as RGB rows, top first. Needs the capability
// check done and the model's positions and indices uploaded. False with
// *error set when there is nothing to draw or the preview program fails.
bool RenderModelPreview(Model& model, unsigned meshIndex, int panelSize, std::vector<uint8_t>* rgb,
                        std::string* error);
