// The chess set: lathed bases, piece tops, board and arm rods, the packed
// piece details, the table top, the arm's rail and claw, and the room.
#include "mesh/build_steps.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/primitives.h"
#include "mesh/shape_data.h"
#include "mesh/vertex_buffers.h"

// Builds the chess scene's geometry once and uploads it, one global model per group of parts.
// Lathed parts start from the profile tables, the others from packed elements that are completed
// by mirroring or radial copies. Shape work comes first, then scaling and placing, then normals,
// and the upload last, so the buffers receive the finished mesh. Mesh numbers are fixed by the
// profile table and the packed data, and the transforms address parts by those numbers.
Model ChessPieceModel;
Model RookTopModel;
Model QueenCrownModel;
Model KingCrossModel;
Model KnightHeadModel;
Model TableTopModel;
Model ArmRailModel;
Model ClawModel;
Model RoomModel;

namespace {

// --- Lathe profiles (r, y); r is negative, which turns the lathe inside out
// to match the show's winding ---

const float kBaseProfile[15 * 2] = {
    -39.321f, -79.153f,   -43.8827f, -78.9404f, -45.8121f, -80.4106f, -49.0775f, -91.5129f, -53.5055f, -95.941f,
    -61.1094f, -101.01f,  -61.8857f, -103.273f, -59.4096f, -110.701f, -49.8155f, -114.391f, -49.1012f, -119.05f,
    -50.7895f, -121.271f, -54.9815f, -121.771f, -49.9123f, -129.375f, -47.5725f, -130.627f, -47.0f, -130.627f,
};
const float kPawnTopProfile[11 * 2] = {
    -0.0004f, 22.4399f,  -11.1444f, 22.4399f,  -22.5303f, 11.9072f, -22.0898f, -7.168f,
    -10.9733f, -15.746f, -10.6229f, -16.8305f, -12.1514f, -40.8536f, -17.5914f, -59.1844f,
    -42.8883f, -78.4752f, -42.6507f, -78.9802f, -39.1761f, -78.9802f,
};
const float kBishopTopProfile[20 * 2] = {
    -0.008f, 81.9803f,   -3.8276f, 81.9803f,   -6.1771f, 80.0193f,   -6.9514f, 75.758f,    -8.3702f, 72.1106f,
    -23.0062f, 54.2088f, -23.0062f, 35.8473f,  -12.9909f, 19.6248f,  -20.8089f, 17.9034f,  -21.3827f, 12.1655f,
    -13.3495f, 10.4441f, -13.009f, 7.389f,     -22.7636f, 6.2414f,   -22.7636f, 1.651f,    -14.1566f, -0.0704f,
    -15.7323f, -35.711f, -24.2099f, -62.132f,  -43.712f, -77.8603f,  -43.2644f, -78.9045f, -39.9365f, -78.8417f,
};
const float kQueenTopProfile[26 * 2] = {
    -0.01f, 94.9565f,    -4.8431f, 94.2201f,   -4.8431f, 86.4873f,   -16.9946f, 83.5415f,  -14.4562f, 69.7097f,
    -24.369f, 75.6838f,  -28.5299f, 72.4202f,  -14.0488f, 46.7191f,  -22.1012f, 45.728f,   -20.7983f, 39.7033f,
    -16.2581f, 39.7228f, -13.5507f, 29.2652f,  -18.0992f, 24.9938f,  -30.3274f, 32.9917f,  -31.8002f, 28.573f,
    -18.2699f, 15.767f,  -17.3628f, -9.9876f,  -17.731f, -28.3988f,  -24.7273f, -52.7016f, -33.1964f, -65.2213f,
    -36.8787f, -65.5895f, -39.088f, -72.2176f, -42.7703f, -72.2176f, -44.782f, -77.9174f,  -44.3858f, -78.4774f,
    -30.4244f, -78.4774f,
};
const float kKingTopProfile[22 * 2] = {
    -2.05f, 81.8753f,    -15.0411f, 80.361f,   -29.4117f, 73.5626f,  -30.3555f, 71.3832f,  -19.7143f, 43.3841f,
    -24.8461f, 44.6918f, -26.1145f, 37.6916f,  -19.999f, 36.4128f,   -17.9373f, 28.6082f,  -33.7582f, 29.7021f,
    -35.2311f, 25.2834f, -18.1081f, 19.3815f,  -16.3342f, -10.305f,  -17.731f, -28.7163f,  -24.7273f, -53.0191f,
    -33.1964f, -65.5388f, -36.8787f, -65.907f, -39.088f, -72.535f,   -42.7703f, -72.535f,  -44.782f, -78.2349f,
    -44.3858f, -78.7949f, -39.4244f, -78.7949f,
};
const float kBaseBottomProfile[5 * 2] = {
    -37.0523f, -131.001f, -47.5583f, -130.673f, -47.5583f, -133.374f, -46.6482f, -134.283f, -0.001f, -134.341f,
};
const float kBoardProfile[10 * 2] = {
    -100.0f, 0.0f,   -100.0f, 5.3326f,  -100.971f, 6.3033f, -119.272f, 6.3033f, -120.381f, 5.6827f,
    -130.0f, -10.0f, -120.0f, -20.0f,   -139.462f, -49.1923f, -139.029f, -50.0f, -70.0f, -50.0f,
};
const float kArmRodProfile[6 * 2] = {
    -0.001f, 19.1882f, -123.568f, 19.1882f, -130.714f, 18.4988f, -130.739f, -19.9748f, -124.787f, -20.7358f,
    -0.001f, -21.4022f,
};

// Meshes 0..6 of the piece model, each lathed from its refined profile.
struct LatheProfile {
  // Points to r, y pairs, so a profile of count points holds 2 * count floats.
  const float* points;
  int count;
  // Rings around the axis, with the last closing on the first: 5 rings bound four sides.
  int rings;
};
// The row number is the mesh number. Reordering rows would send the later transforms of meshes 0,
// 5 and 6 to the wrong parts.
const LatheProfile kPieceProfiles[7] = {
    // profile            points  rings
    {kBaseProfile,        15,     32},  // 0 base
    {kPawnTopProfile,     11,     32},  // 1 pawn top
    {kBishopTopProfile,   20,     32},  // 2 bishop top
    {kQueenTopProfile,    26,     32},  // 3 queen top
    {kKingTopProfile,     22,     32},  // 4 king top
    {kBaseBottomProfile,  5,      32},  // 5 base bottom
    {kBoardProfile,       10,     5},   // 6 board: four-sided
};

// Lathes eleven meshes, 0..6 from the profile table and 7..10 from one shared rod profile, then
// shapes and places them in scene units.
void BuildPieces() {
  Model& pieces = ChessPieceModel;
  CreateModel(pieces, 11);
  for (unsigned mesh = 0; mesh < 7; ++mesh) {
    const LatheProfile& lathe = kPieceProfiles[mesh];
    // The refined profile doubles as the v-coordinates; the pieces carry no texture.
    const std::vector<float> refined = RefineProfile(lathe.count, lathe.points);
    // Two rounds of midpoints take n points to 2n - 1 and then 4n - 3, so the base's 15 points
    // become 57. This count must agree with what RefineProfile returns.
    Lathe(pieces, mesh, refined.data(), refined.data(), 4 * lathe.count - 3, lathe.rings, 0.0f);
  }
  // All four start as the same squat cylinder; the separate scales below make them posts, tall
  // rods or thin spindles.
  for (unsigned mesh = 7; mesh <= 10; ++mesh) Lathe(pieces, mesh, kArmRodProfile, kArmRodProfile, 6, 32, 0.0f);

  // The common scale comes first, so the offsets below are in scene units. Later scales multiply
  // it: the board's x and z end at 0.002 * 7.5 = 0.015.
  ScaleModel(pieces, AllMeshes, 0.002f);
  ScaleModel(pieces, 6, 7.5f, 2.5f, 7.5f);
  TranslateModel(pieces, 0, 0.0f, 0.002f, 0.0f);
  // The larger lift pushes the bottom's upper edge into the base. Its top goes from about -0.261
  // to -0.252, above the base's lowest point near -0.259, so no gap shows between them.
  TranslateModel(pieces, 5, 0.0f, 0.009f, 0.0f);
  RotateModel(pieces, 6, 0.0f, 45.0f, 0.0f);  // the board's faces onto the axes
  // The arm: two mirrored posts and rods, a beam, a thin spindle.
  ScaleModel(pieces, 7, 0.6f, 0.7f, 0.6f);
  TranslateModel(pieces, 7, -1.6f, -0.27f, 1.6f);
  // Mirror keeps the original and adds its reflection, so the two calls turn one post at (-1.6,
  // 1.6) into four at the corners. They must follow the translation; at the origin the copies
  // would coincide.
  Mirror(pieces, 7, 0);
  Mirror(pieces, 7, 2);
  // Stretched before it is moved, so the 30.7 does not multiply the height offset. The rod then
  // runs from about y = -0.51 to 1.98, reaching the rails that BuildArm places near 1.9.
  ScaleModel(pieces, 8, 0.3f, 30.7f, 0.3f);
  TranslateModel(pieces, 8, -1.6f, 0.8f, 1.6f);
  Mirror(pieces, 8, 0);
  Mirror(pieces, 8, 2);
  ScaleModel(pieces, 9, 0.2f, 16.7f, 0.2f);
  // Centred on the y axis, so this part needs no mirrored copies.
  TranslateModel(pieces, 9, 0.0f, 2.1f, 0.0f);
  ScaleModel(pieces, 10, 0.06f, 1.7f, 0.06f);
  TranslateModel(pieces, 10, -0.18f, 1.35f, 0.055f);
  Mirror(pieces, 10, 0);
  Mirror(pieces, 10, 2);
  // Normals come after the uneven scales, which change the slope of the surfaces.
  VertexNormals(pieces, AllMeshes);
  UploadModel(pieces, AllMeshes, kUploadPNI);
}

// Makes the details that a lathe cannot turn. The rook and knight are welded and smoothed into
// rounded shapes; the crown and cross are unwelded to keep hard facets.
void BuildPieceDetails() {
  Model& rook = RookTopModel;  // eight pillar-and-lintel elements
  LoadPacked(rook, &kRookElementModelData, "rook element");
  // Three doublings at 45 degrees give 1, 2, 4, then 8 elements, which close the full circle.
  RadialCopies(rook, AllMeshes, 45.0f, 3);
  // Welding joins the copies at their shared edges before smoothing, which would otherwise treat
  // each as a separate piece and leave seams. The tolerance is in the element's own units, so it
  // has to run before the scale.
  WeldAt(rook, 0.01);
  Subdivide(rook, AllMeshes, 3);
  Smooth(rook, AllMeshes, 3);
  ScaleModel(rook, AllMeshes, 0.00201f);
  VertexNormals(rook, AllMeshes);
  UploadModel(rook, AllMeshes, kUploadPNI);

  Model& crown = QueenCrownModel;  // eight spikes, faceted
  LoadPacked(crown, &kCrownSpikeModelData, "crown spike");
  RadialCopies(crown, AllMeshes, 45.0f, 3);
  WeldAt(crown, 0.01);
  ScaleModel(crown, AllMeshes, 0.0025f);
  TranslateModel(crown, 0, 0.0f, -0.06f, 0.0f);
  // Gives each face its own vertices, so the normals that follow are not averaged across edges.
  // Computing normals first would shade the spikes as rounded.
  Unweld(crown, AllMeshes);
  VertexNormals(crown, AllMeshes);
  UploadModel(crown, AllMeshes, kUploadPNI);

  Model& cross = KingCrossModel;  // four quarters, faceted
  LoadPacked(cross, &kCrossQuarterModelData, "cross quarter");
  Mirror(cross, AllMeshes, 0);
  Mirror(cross, AllMeshes, 2);
  ScaleModel(cross, AllMeshes, 0.018f);
  TranslateModel(cross, 0, 0.0f, 0.03f, 0.0f);
  Unweld(cross, AllMeshes);
  VertexNormals(cross, AllMeshes);
  UploadModel(cross, AllMeshes, kUploadPNI);

  Model& knight = KnightHeadModel;
  LoadPacked(knight, &kKnightHalfModelData, "knight half");
  Mirror(knight, AllMeshes, 2);
  // Joins the two halves along the mirror plane so that smoothing runs across the middle of the
  // head.
  WeldAt(knight, 0.01);
  Subdivide(knight, AllMeshes, 3);
  Smooth(knight, AllMeshes, 3);
  ScaleModel(knight, AllMeshes, 0.019f);
  TranslateModel(knight, 0, 0.017f, -0.01f, 0.0f);
  // The turn about y also carries the offset just applied: the 0.017 along x ends up along z.
  // Swapping the two calls would move the head sideways.
  RotateModel(knight, 0, 0.0f, 90.0f, 0.0f);
  VertexNormals(knight, AllMeshes);
  UploadModel(knight, AllMeshes, kUploadPNI);
}

// Builds the overhead rail frame and the claw, both from partial shapes that mirrors complete.
void BuildArm() {
  Model& rail = ArmRailModel;
  LoadPacked(rail, &kRailModelData, "rail");
  // These mirrors run at the origin and complete each part's own shape. Those after the
  // translations reflect across the scene's planes and place whole copies.
  Mirror(rail, 0, 0);
  Mirror(rail, 1, 0);
  Mirror(rail, 1, 1);
  Mirror(rail, 2, 1);
  Mirror(rail, 2, 2);
  Mirror(rail, 3, 1);
  WeldAt(rail, 0.01);
  // Only these two are rounded; meshes 1 and 3 stay plain bars, to be stretched below.
  for (unsigned mesh : {0u, 2u}) {
    Subdivide(rail, mesh, 3);
    Smooth(rail, mesh, 2);
  }
  ScaleModel(rail, AllMeshes, 0.025f);
  // The factor 20 sets the direction of each bar: mesh 1 runs along z, mesh 3 along x.
  ScaleModel(rail, 1, 0.8f, 0.7f, 20.0f);
  ScaleModel(rail, 2, 0.8f, 1.0f, 1.0f);
  ScaleModel(rail, 3, 20.0f, 0.7f, 0.8f);
  TranslateModel(rail, 0, -1.6f, 1.89f, 1.6f);
  TranslateModel(rail, 1, -1.6f, 1.9f, 0.0f);
  TranslateModel(rail, 2, 1.6f, 1.9f, 0.0f);
  TranslateModel(rail, 3, 0.0f, 1.9f, 0.0f);
  // The side parts sit at x = -1.6 or 1.6, so this gives each a twin on the opposite side. Mesh 0
  // is also off centre in z and needs the next mirror to fill all four corners.
  for (unsigned mesh : {0u, 1u, 2u}) Mirror(rail, mesh, 0);
  Mirror(rail, 0, 2);
  // Mesh 3 lies at z = 0, so the reflection adds to the bar in place instead of making a distant
  // second one.
  Mirror(rail, 3, 2);
  VertexNormals(rail, AllMeshes);
  UploadModel(rail, AllMeshes, kUploadPNI);

  Model& claw = ClawModel;
  LoadPacked(claw, &kClawModelData, "claw");
  for (unsigned mesh : {0u, 1u, 2u}) Mirror(claw, mesh, 0);  // not mesh 3: the scene draws that jaw twice, turned
  Mirror(claw, AllMeshes, 2);
  WeldAt(claw, 0.02);
  for (unsigned mesh : {0u, 2u, 3u}) Subdivide(claw, mesh, 4);
  Subdivide(claw, 1, 3);
  Smooth(claw, AllMeshes, 2);
  // The parts share this scale and then get their own, which multiply: mesh 3 ends at 0.047 * 0.25
  // = 0.01175 in z. All scaling precedes the offsets so that those stay in scene units.
  ScaleModel(claw, AllMeshes, 0.047f, 0.037f, 0.047f);
  ScaleModel(claw, 0, 1.0f, 1.0f, 0.8f);
  ScaleModel(claw, 1, 2.0f);
  ScaleModel(claw, 2, 1.2f);
  ScaleModel(claw, 3, 1.3f, 1.2f, 0.25f);
  TranslateModel(claw, 0, 0.0f, 1.92f, 0.0f);
  TranslateModel(claw, 1, 0.0f, 1.4f, 0.0f);
  TranslateModel(claw, 2, 0.0f, 1.22f, 0.0f);
  // The x offset holds the jaw away from the claw's axis, so a half turn about that axis puts the
  // second jaw opposite.
  TranslateModel(claw, 3, 0.13f, 1.22f, 0.0f);
  VertexNormals(claw, AllMeshes);
  UploadModel(claw, AllMeshes, kUploadPNI);
}

}  // namespace

// Runs every build step of the chess group. Each step uploads its own models, so the GL context
// must be current.
void BuildChessModels() {
  BuildPieces();
  BuildPieceDetails();

  Model& table = TableTopModel;
  LoadPacked(table, &kQuadModelData, "quad");
  ScaleModel(table, AllMeshes, 0.122f, 0.119f, 0.122f);
  // This vertex layout carries no normals, so none are computed here; the room's layout has them
  // and needs VertexNormals first.
  UploadModel(table, AllMeshes, kUploadPTI);

  BuildArm();

  Model& room = RoomModel;
  LoadPacked(room, &kRoomModelData, "room");
  ScaleModel(room, AllMeshes, 1.87f);
  // Lowered after scaling, so the drop is exactly 0.25 scene units rather than 1.87 times that.
  TranslateModel(room, AllMeshes, 0.0f, -0.25f, 0.0f);
  VertexNormals(room, AllMeshes);
  UploadModel(room, AllMeshes, kUploadPTNI);
}
