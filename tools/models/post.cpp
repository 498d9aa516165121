// The track's lamp post: a slender pole of diamond section that rises from
// the ground at the track's outer edge and bends over into an arm reaching
// across the track and past the wall, ending in a point. The data holds the
// half with z <= 0; the builder mirrors it about z = 0 and draws it faceted,
// 20 times along the track (at world x = 8 + 1.1 x, height 1.2 y).
#include <cmath>

#include "tools/models/generators.h"

namespace {

// Centre line of the pole, base first: (x, y, half-width of the section).
struct PathPoint {
  double x, y, halfWidth;
};
const PathPoint kPath[] = {
    // x      y     half-width
    {0.6, -0.2, 0.4},  //
    {0.6, 1.5, 0.4},   //
    {0.6, 3.0, 0.35},  //
    {0.6, 4.2, 0.35},  //
    {0.4, 5.1, 0.3},   //
    {-0.1, 5.7, 0.3},  //
    {-0.9, 6.1, 0.3},  //
    {-2.0, 6.3, 0.3},  //
    {-3.8, 6.35, 0.3}, //
    {-5.8, 6.3, 0.3},  //
    {-7.8, 6.2, 0.3},  //
    {-9.7, 6.0, 0.3},  //
    {-11.2, 5.7, 0.3}, //
    {-12.0, 5.4, 0.3}, //
};
const Vec3 kTip = {-12.6, 5.1, 0};

}  // namespace

AuthoredModel MakePost() {
  MeshBuilder b;
  const int count = int(sizeof kPath / sizeof kPath[0]);
  std::vector<std::vector<int>> rings;
  for (int k = 0; k < count; ++k) {
    const PathPoint& p = kPath[k];
    const PathPoint& prev = kPath[k > 0 ? k - 1 : k];
    const PathPoint& next = kPath[k + 1 < count ? k + 1 : k];
    const Vec3 tangent = Normalised(Vec3{next.x - prev.x, next.y - prev.y, 0});
    const Vec3 left = {-tangent.y, tangent.x, 0};
    const Vec3 centre = {p.x, p.y, 0};
    // Half a diamond: from the side to the right of the path, through the
    // -z ridge, to the left side; both ends lie on the mirror plane.
    rings.push_back({b.Add(centre - left * p.halfWidth), b.Add(centre + Vec3{0, 0, -p.halfWidth}),
                     b.Add(centre + left * p.halfWidth)});
  }
  for (int k = 0; k + 1 < count; ++k) b.Band(rings[k], rings[k + 1], false);
  b.Fan(b.Add(kTip), rings.back(), false);
  AuthoredModel model;
  model.meshes.push_back(b.Finish());
  return model;
}
