// The loading screen's blob: a lumpy sphere about 24 units across, seven
// rings of eight vertices between two poles (58 vertices, 112 triangles).
// The builder welds, subdivides and smooths it into a soft round body that
// the loading-screen shader displaces with its ring texture, so the lumps
// are gentle: they only keep the silhouette from being a perfect ball.
#include <cmath>

#include "tools/models/generators.h"

namespace {

constexpr int kRings = 7;          // latitude rings between the poles
constexpr int kAround = 8;         // vertices per ring
constexpr double kRadius = 11.6;   // mean radius
constexpr double kLumps = 0.08;    // relative height of the lumps

// Radius in the direction (theta around y, phi from the top pole): a few
// low-order waves, fixed so the blob never reaches the 8-bit range limit.
double RadiusAt(double theta, double phi) {
  const double wave = 0.55 * std::sin(2 * theta + 0.7) * std::sin(phi) * std::sin(phi) +
                      0.35 * std::cos(3 * phi + 0.4) + 0.3 * std::sin(theta - 1.1) * std::sin(2 * phi);
  return kRadius * (1 + kLumps * wave);
}

}  // namespace

AuthoredModel MakeBlob() {
  MeshBuilder b;
  const int top = b.Add({0, RadiusAt(0, 0), 0});
  std::vector<std::vector<int>> rings;
  for (int k = 1; k <= kRings; ++k) {
    const double phi = M_PI * k / (kRings + 1);
    std::vector<int> ring;
    for (int i = 0; i < kAround; ++i) {
      // Alternate rings are turned by half a step, which spreads the
      // vertices more evenly than stacked columns.
      const double theta = 2 * M_PI * (i + 0.5 * (k % 2)) / kAround;
      const double r = RadiusAt(theta, phi);
      ring.push_back(b.Add({r * std::sin(phi) * std::sin(theta), r * std::cos(phi), r * std::sin(phi) * std::cos(theta)}));
    }
    rings.push_back(ring);
  }
  const int bottom = b.Add({0, -RadiusAt(0, M_PI), 0});
  b.Fan(top, rings.front(), true);
  for (int k = 0; k + 1 < kRings; ++k) b.Bridge(rings[k + 1], rings[k], true);
  std::vector<int> last(rings.back().rbegin(), rings.back().rend());
  b.Fan(bottom, last, true);
  AuthoredModel model;
  model.meshes.push_back(b.Finish());
  return model;
}
