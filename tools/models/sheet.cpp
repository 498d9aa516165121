// model_sheet: the contact sheet of the packed models as the show builds
// them. Builds every model headless (as precalc does), then draws the
// models made from the packed data in the poses the scenes give them: the
// car on its wheels with its paint, the two-toned figure on the tiles, the
// chess pieces, the gantry arm holding a piece, the structures' instance
// meshes and a piece of each structure, the track posts, the wheel and the
// loading-screen blob. Lighting uses the builders' normals and back faces
// are culled as in the show, so a face turned the wrong way leaves a hole.
//
//   model_sheet OUT.png [--panel WxH] [--only K]   (K counts panels from 1)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mesh/baked_pictures.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "platform/image_file.h"
#include "platform/resources.h"
#include "render/gl.h"
#include "render/gl_caps.h"
#include "render/render_target.h"
#include "render/shader_program.h"
#include "render/state.h"
#include "shell/demo_loop.h"
#include "shell/display.h"

namespace {

// Renders the built models panel by panel in a headless GL context and gathers the panels into one
// PNG. main opens the display before it builds the models and the sheet's program, since both need
// a live context; for each panel it then resets the view, calls the panel's draw function, reads
// the pixels back and copies them into the sheet. The draw functions share one program and the GL
// matrix stack: parts take the colour last set and are placed through nested matrices, and
// fixed-function drawing unbinds the program and binds it again.
const char* const kVertex =
    "varying vec3 normal;\n"
    "varying vec3 position;\n"
    "varying vec2 paintUv;\n"
    "void main() {\n"
    "  position = (gl_ModelViewMatrix * gl_Vertex).xyz;\n"
    // The show's normals point into the solid.
    "  normal = -(gl_NormalMatrix * gl_Normal);\n"
    // The body shader's paint coordinates.
    "  paintUv = vec2(gl_Vertex.x * 11.0 + 0.5, gl_Vertex.z * -4.0 + 0.4);\n"
    "  gl_Position = ftransform();\n"
    "}\n";
// Light, normal and position are all in eye space, so the light stays at the viewer's upper left
// in every panel. The diffuse factor runs from 0.28 in shade to 1 facing the light. With paint at
// 0 the base is the flat colour, at 1 the texture.
const char* const kFragment =
    "uniform vec3 colour;\n"
    "uniform float paint;\n"
    "uniform sampler2D paintMap;\n"
    "varying vec3 normal;\n"
    "varying vec3 position;\n"
    "varying vec2 paintUv;\n"
    "void main() {\n"
    "  vec3 n = normalize(normal);\n"
    "  vec3 l = normalize(vec3(-0.35, 0.75, 0.6));\n"
    "  vec3 v = normalize(-position);\n"
    "  float diffuse = 0.28 + 0.72 * max(dot(n, l), 0.0);\n"
    "  float rim = 0.12 * pow(1.0 - max(dot(n, v), 0.0), 2.0);\n"
    "  float spec = 0.35 * pow(max(dot(reflect(-l, n), v), 0.0), 24.0);\n"
    "  vec3 base = mix(colour, texture2D(paintMap, paintUv).rgb, paint);\n"
    "  gl_FragColor = vec4(base * diffuse + vec3(spec + rim), 1.0);\n"
    "}\n";

// The sheet's program, built through the show's own program code from
// texts handed over as resources under ids no embedded shader uses.
constexpr int kVertexId = 900, kFragmentId = 901;
ShaderProgram program;

// The overrides have to stand while BuildProgram runs and are cleared straight after. Failure is
// read from stopRequested, not from a return value, so a stop raised earlier, such as while the
// models were built, also counts as failure here.
bool BuildSheetProgram() {
  OverrideResource(ResourceType::Shader, kVertexId, kVertex, std::strlen(kVertex));
  OverrideResource(ResourceType::Shader, kFragmentId, kFragment, std::strlen(kFragment));
  BuildProgram(&program, kVertexId, kFragmentId);
  ClearResourceOverrides();
  return !stopRequested;
}

// Sets both uniforms together, so a plain Colour call after a painted part also switches the
// texture off.
void Colour(float r, float g, float b, float paint = 0) {
  SetUniform3f(program, "colour", r, g, b);
  SetUniform1f(program, "paint", paint);
}

// Asks for no texture coordinates, as the vertex shader derives the paint coordinates from the
// position.
void Draw(Model& model, unsigned mesh) { DrawModel(model, mesh, 0, kPositions | kNormals); }

// --- Compositions, in the scenes' own coordinates ---

struct Wheel {
  float x, y, z, baseAngle;
};
// The two front wheels have to come first, because DrawCar steers indices 0 and 1. The half turn
// at positive x makes the one wheel model show the same side outwards on both sides of the car.
const Wheel kWheels[4] = {
    // x      y      z      base angle
    {-0.055f, -0.02f, 0.09f, 0},
    {0.055f, -0.02f, 0.09f, 180},
    {-0.055f, -0.02f, -0.125f, 0},
    {0.055f, -0.02f, -0.125f, 180},
};

// Drawn unlit in plain grey with the program unbound; the parts drawn next need it back, hence the
// last line.
void GroundQuad(float y, float half, float grey) {
  UseNoProgram();
  glColor3f(grey, grey, grey);
  glBegin(GL_QUADS);  // clockwise seen from above: the show's front face
  glVertex3f(-half, y, -half);
  glVertex3f(half, y, -half);
  glVertex3f(half, y, half);
  glVertex3f(-half, y, half);
  glEnd();
  UseProgram(program);
}

// Draws at the current origin, so the wheel panel can call it directly while DrawCar places it
// four times through the matrix stack.
void DrawWheel() {
  Colour(0.8f, 0.8f, 0.82f);
  Draw(RimModel, 0);
  Draw(CarPartsModel, 2);
  Colour(0.1f, 0.1f, 0.1f);
  Draw(CarPartsModel, 3);
  Draw(CarPartsModel, 4);
  Colour(0.16f, 0.16f, 0.17f);
  Draw(CarPartsModel, 0);
}

// The car as DrawCar draws it (headlights on), front wheels steered.
void DrawCar(float steering) {
  GroundQuad(-0.0395f, 0.4f, 0.45f);
  // The paint picture goes on unit 0, where main points paintMap. With paint at 1 the base colour
  // comes wholly from it, so the black passed to Colour has no effect.
  BindTextureUnit(GL_TEXTURE0_ARB, 66);
  Colour(0, 0, 0, 1);
  Draw(RaceCarModel, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  Colour(1, 1, 1);
  Draw(RaceCarModel, 9);
  Colour(0.3f, 0.3f, 0.3f);
  Draw(RaceCarModel, 10);
  Colour(0.06f, 0.06f, 0.07f);
  Draw(RaceCarModel, 1);
  Colour(0.1f, 0.1f, 0.11f);
  for (unsigned m : {4u, 7u, 8u}) Draw(RaceCarModel, m);
  for (unsigned m : {5u, 6u, 7u, 8u}) Draw(CarPartsModel, m);
  Colour(0.9f, 0.9f, 0.92f);
  Draw(RaceCarModel, 2);
  Draw(RaceCarModel, 3);
  for (int w = 0; w < 4; ++w) {
    glPushMatrix();
    glTranslatef(kWheels[w].x, kWheels[w].y, kWheels[w].z);
    // Steering of -20 turns the front pair to -20 and 160 degrees, which keeps the two wheels
    // parallel; the rear pair keeps its base angles.
    glRotatef(kWheels[w].baseAngle + (w < 2 ? steering : 0), 0, 1, 0);
    DrawWheel();
    glPopMatrix();
  }
}

// The tile-floor stage's figure: front copy dark, back copy white.
void DrawFigureOnTiles() {
  // A 6 x 6 map with b choosing the row and i the column, both offset by 2 because they start at
  // -2. The first entry is 0, so i = b = -2 leaves a gap.
  const unsigned char layout[36] = {0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0,
                                    0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0};
  Colour(0.75f, 0.75f, 0.72f);
  for (int i = -2; i <= 3; ++i) {
    for (int b = -2; b <= 3; ++b) {
      if (!layout[(b + 2) * 6 + (i + 2)]) continue;
      glPushMatrix();
      glScalef(2, 2, 2);
      // Applied inside the doubling, so tiles lie 0.4 apart, not 0.2: i = -1, b = -2 lands at x =
      // 0.4, z = 0.8.
      glTranslatef(-0.2f * i, 0, -0.2f * b);
      Draw(FloorTileModel, 0);
      glPopMatrix();
    }
  }
  Draw(FloorSlabModel, 0);
  Colour(0.12f, 0.12f, 0.13f);
  glPushMatrix();
  glTranslatef(0, 0, -0.057f);
  Draw(FigureModel, 0);
  glPopMatrix();
  Colour(0.92f, 0.92f, 0.9f);
  glPushMatrix();
  // The half turn comes before the shift, so the same -0.057 moves this copy to z = +0.057, and
  // the two copies face opposite ways.
  glRotatef(180, 0, 1, 0);
  glTranslatef(0, 0, -0.057f);
  Draw(FigureModel, 0);
  glPopMatrix();
}

// DrawPiece: the common base and body, then the piece's top.
void DrawPiece(int code) {
  // Uses the colour and matrix the caller has set. The codes are pawn 1, bishop 2, knight 3, rook
  // 4, queen 5 and king 6; other values draw just these two common meshes.
  Draw(ChessPieceModel, 0);
  Draw(ChessPieceModel, 5);
  switch (code) {
    case 1: Draw(ChessPieceModel, 1); break;
    case 2: Draw(ChessPieceModel, 2); break;
    case 3: Draw(KnightHeadModel, 0); break;
    case 4: Draw(RookTopModel, 0); break;
    case 5: Draw(ChessPieceModel, 3); Draw(QueenCrownModel, 0); break;
    case 6: Draw(ChessPieceModel, 4); Draw(KingCrossModel, 0); break;
  }
}

void DrawPieceRow() {
  Colour(0.55f, 0.55f, 0.55f);
  Draw(TableTopModel, 0);
  const int order[6] = {1, 3, 2, 4, 5, 6};
  for (int k = 0; k < 6; ++k) {
    for (int side = 0; side < 2; ++side) {
      glPushMatrix();
      // Subtracting 2.5 centres the six pieces on x = 0, from -0.6725 to 0.6725. The camera looks
      // towards +z, so larger x is further left and the king, last in the order, appears first.
      glTranslatef(0.269f * (k - 2.5f), 0.25f, side ? 0.2f : -0.2f);
      if (side) {
        glRotatef(180, 0, 1, 0);
        Colour(0.95f, 0.93f, 0.88f);
      } else {
        Colour(0.55f, 0.35f, 0.2f);
      }
      DrawPiece(order[k]);
      glPopMatrix();
    }
  }
}

// The scene-5 gantry over the board, holding a piece at (armX, armZ).
void DrawArm(float armX, float armZ, float lift, float grip, int held, float heldLift) {
  const float dark[3] = {0.1f, 0.1f, 0.1f}, white[3] = {0.9f, 0.9f, 0.9f}, yellow[3] = {0.75f, 0.7f, 0.1f};
  auto tone = [](const float* c) { Colour(c[0], c[1], c[2]); };
  tone(white);
  Draw(TableTopModel, 0);
  Colour(0.45f, 0.3f, 0.2f);
  Draw(ChessPieceModel, 6);
  // The offsets below pile up in one matrix: armZ carries everything drawn after it, armX what
  // follows that, and lift the innermost parts. Moving a Draw call across a glTranslatef therefore
  // attaches that part to another stage of the gantry.
  glPushMatrix();
  tone(dark);
  Draw(ChessPieceModel, 7);
  tone(white);
  Draw(ChessPieceModel, 8);
  tone(dark);
  Draw(ArmRailModel, 0);
  tone(white);
  Draw(ArmRailModel, 1);
  glTranslatef(0, 0, armZ);
  tone(dark);
  Draw(ArmRailModel, 2);
  tone(white);
  Draw(ArmRailModel, 3);
  glTranslatef(armX, 0, 0);
  tone(yellow);
  Draw(ClawModel, 0);
  glTranslatef(0, lift, 0);
  tone(white);
  Draw(ChessPieceModel, 9);
  tone(yellow);
  Draw(ClawModel, 1);
  Draw(ChessPieceModel, 10);
  Draw(ClawModel, 2);
  glPushMatrix();
  glTranslatef(-grip, 0, 0);
  Draw(ClawModel, 3);
  glPopMatrix();
  // Mesh 3 is drawn a second time after a half turn about y, so the same -grip now shifts it
  // towards +x and the pair stays symmetric.
  glRotatef(180, 0, 1, 0);
  glTranslatef(-grip, 0, 0);
  Draw(ClawModel, 3);
  glPopMatrix();
  if (held) {
    glPushMatrix();
    // The piece is placed afresh from the outer matrix, so it must repeat the arm's offsets. For
    // the pawn panel -0.78 + 0.78 + 0.25 leaves it at 0.25, the height used in the piece row; the
    // queen's -0.35 + 0.62 + 0.25 raises her to 0.52.
    glTranslatef(armX, lift + heldLift + 0.25f, armZ);
    Colour(0.95f, 0.93f, 0.88f);
    DrawPiece(held);
    glPopMatrix();
  }
}

// Structure of scene 4's shots 1 (hex rings) and 2 (jacks) at time t.
void DrawStructure(int shot, float t) {
  Colour(0.8f, 0.8f, 0.85f);
  glPushMatrix();
  if (shot == 1) {
    glScalef(0.7f, 0.7f, 0.7f);
    glTranslatef(-0.07f, 0.13f, 0);
    // Draws 32 x 16 rings. Both turns are about x and the shift runs along x, so the ring origins
    // stay on this frame's x axis, between 0 and 0.1 along it; the later turn about z spins each
    // ring in place.
    for (int i = 0; i < 32; ++i) {
      glPushMatrix();
      glScalef(0.9f, 0.9f, 0.9f);
      glRotatef(12.0f * i, 1, 0, 0);
      for (int j = 0; j < 16; ++j) {
        glPushMatrix();
        glRotatef(8.0f * j, 1, 0, 0);
        glTranslatef(0.1f * std::sin(0.07f * j + 0.04f * i), 0, 0);
        glRotatef(8 * (j + t + 1), 0, 0, 1);
        Draw(HexRingModel, AllMeshes);
        glPopMatrix();
      }
      glPopMatrix();
    }
  } else {
    glScalef(0.8f, 0.8f, 0.8f);
    glTranslatef(0, 0.1f, 0);
    for (int i = 0; i < 20; ++i) {
      glPushMatrix();
      glScalef(0.3f, 0.3f, 0.3f);
      glRotatef(7.0f * i, 0, 0, 1);
      glRotatef(16.0f * i, 1, 0, 0);
      glTranslatef(0.2f * std::sin(0.1f * i), 0, 0);
      for (int j = 0; j < 19; ++j) {
        glPushMatrix();
        // At t = 79 the first jack of a string is turned by 15 x 21 = 315 degrees and each
        // following one by 4 more. The shift comes after this turn, so it runs along the turned x
        // axis.
        glRotatef(15 * (t - 58) + 4.0f * j, 0, 1, 0);
        glTranslatef(0.3f * std::sin(0.04f * i + 0.3f * j), 0, 0);
        glRotatef(5.0f * j, 0, 0, 1);
        Draw(JackModel, AllMeshes);
        glPopMatrix();
      }
      glPopMatrix();
    }
  }
  glPopMatrix();
}

void DrawTrackWithPosts() {
  Colour(0.55f, 0.55f, 0.52f);
  for (unsigned m = 0; m < 4; ++m) Draw(GroundTrackModel, m);
  Colour(0.9f, 0.9f, 0.9f);
  // Twenty posts, 3 apart, from z = -29.4 to 27.6. The model brings its own x and height, so z is
  // all that changes.
  for (int o = -30; o <= 27; o += 3) {
    glPushMatrix();
    glTranslatef(0, 0, o + 0.6f);
    Draw(PostModel, AllMeshes);
    glPopMatrix();
  }
}

// The car's paint picture (BakeTarget's texture) on a square.
void DrawPaintPicture() {
  UseNoProgram();
  // Replaces the panel's perspective and camera, so its eye, target and fovy go unused. main loads
  // both matrices again for the next panel.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The view is 1.5 wide to 1 high, like the default 480 x 320 panel; panels of other proportions
  // stretch the square.
  glOrtho(-0.75, 0.75, -0.5, 0.5, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The quad below runs counter-clockwise while main makes clockwise faces the front, so culling
  // would drop it.
  glDisable(GL_CULL_FACE);
  BindTextureUnit(GL_TEXTURE0_ARB, 66);
  glEnable(GL_TEXTURE_2D);
  glColor3f(1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-0.45f, -0.45f);
  glTexCoord2f(1, 0);
  glVertex2f(0.45f, -0.45f);
  glTexCoord2f(1, 1);
  glVertex2f(0.45f, 0.45f);
  glTexCoord2f(0, 1);
  glVertex2f(-0.45f, 0.45f);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  glEnable(GL_CULL_FACE);
  UseProgram(program);
}

void DrawSingle(Model& model, float r, float g, float b) {
  Colour(r, g, b);
  Draw(model, AllMeshes);
}

// The draw member is a plain function pointer, so lambdas in the table cannot capture anything and
// must spell out the arguments of the function they call.
struct Panel {
  const char* caption;
  void (*draw)();
  float eye[3], target[3];
  float fovy;
};

// clang-format off
const Panel kPanels[] = {
    {"car, three-quarter front, wheels steered", [] { DrawCar(-20); }, {0.26f, 0.17f, 0.34f}, {0, -0.012f, 0.0f}, 36},
    {"car, side", [] { DrawCar(0); }, {-0.55f, 0.02f, 0.0f}, {0, -0.008f, -0.01f}, 34},
    {"car, from above and behind", [] { DrawCar(0); }, {-0.2f, 0.35f, -0.38f}, {0, -0.02f, 0.0f}, 34},
    {"car, low from the front", [] { DrawCar(0); }, {0.1f, 0.012f, 0.3f}, {0.03f, -0.006f, -0.02f}, 38},
    {"the car's paint picture (nose at the bottom)", DrawPaintPicture, {0, 0, 1}, {0, 0, 0}, 40},
    {"wheel: rim in the tyre", DrawWheel, {-0.05f, 0.02f, 0.03f}, {0, 0, 0}, 40},
    {"figure on the tiles, front", DrawFigureOnTiles, {-0.45f, 0.55f, -1.25f}, {0, 0.38f, 0}, 36},
    {"figure, side", DrawFigureOnTiles, {-1.3f, 0.45f, -0.2f}, {0, 0.38f, 0}, 36},
    {"figure, back", DrawFigureOnTiles, {0.5f, 0.6f, 1.2f}, {0, 0.38f, 0}, 36},
    {"chess set, dark side in front: king, queen, rook, bishop, knight, pawn from the left", DrawPieceRow, {0.15f, 0.62f, -1.15f}, {0, 0.3f, 0}, 40},
    {"knight, rook and bishop from the side", [] {
       Colour(0.95f, 0.93f, 0.88f);
       for (int k = 0; k < 3; ++k) { glPushMatrix(); glTranslatef(0, 0.25f, 0.3f * (k - 1)); DrawPiece(k == 0 ? 3 : k == 1 ? 4 : 2); glPopMatrix(); } },
     {-0.95f, 0.5f, -0.1f}, {0, 0.3f, 0}, 38},
    {"knight, queen and king close up", [] {
       Colour(0.95f, 0.93f, 0.88f);
       for (int k = 0; k < 3; ++k) { glPushMatrix(); glTranslatef(0.2f * (k - 1), 0.25f, 0); DrawPiece(k == 0 ? 6 : k == 1 ? 5 : 3); glPopMatrix(); } },
     {0.3f, 0.5f, -0.75f}, {0, 0.33f, 0}, 38},
    {"gantry arm holding a queen", [] { DrawArm(0.4f, -0.4f, -0.35f, 0.02f, 5, 0.62f); }, {3.4f, 2.9f, -3.6f}, {0, 1.0f, 0}, 42},
    {"gripper closed on a pawn", [] { DrawArm(0.0f, 0.0f, -0.78f, 0.035f, 1, 0.78f); }, {0.25f, 0.45f, -0.85f}, {0.0f, 0.36f, 0.0f}, 34},
    {"gripper closed on a rook", [] { DrawArm(0.0f, 0.0f, -0.65f, 0.01f, 4, 0.65f); }, {0.25f, 0.55f, -0.85f}, {0.0f, 0.45f, 0.0f}, 34},
    {"hex ring and jack", [] { glPushMatrix(); glTranslatef(-0.15f, 0, 0); DrawSingle(HexRingModel, 0.85f, 0.85f, 0.9f); glPopMatrix();
                             glPushMatrix(); glTranslatef(0.15f, 0, 0); glRotatef(25, 1, 1, 0); DrawSingle(JackModel, 0.85f, 0.85f, 0.9f); glPopMatrix(); },
     {0.0f, 0.18f, -0.45f}, {0, 0, 0}, 40},
    {"structure of hex rings (scene 4, shot 1)", [] { DrawStructure(1, 76); }, {0.13f, 0.22f, -0.24f}, {0, 0.1f, 0}, 50},
    {"structure of jacks (scene 4, shot 2)", [] { DrawStructure(2, 79); }, {-0.16f, 0.2f, -0.18f}, {0, 0.1f, 0}, 50},
    {"track lined with posts (scene 3)", DrawTrackWithPosts, {3.0f, 1.6f, -11.0f}, {2.0f, 2.4f, 0}, 55},
    {"loading-screen blob", [] { DrawSingle(LoaderBlobModel, 0.8f, 0.55f, 0.3f); }, {0.9f, 2.3f, -3.4f}, {0, 0, 0}, 40},
    {"gripper closed on a knight", [] { DrawArm(0.0f, 0.0f, -0.7f, 0.01f, 3, 0.7f); }, {0.3f, 0.5f, -0.85f}, {0.0f, 0.42f, 0.0f}, 34},
};
// clang-format on

}  // namespace

int main(int argc, char** argv) {
  int panelWidth = 480, panelHeight = 320, only = 0;
  // Options come in pairs after the output name, so a valid argc is even: 2 for the name alone, 4
  // with one option. An option without its value is caught here.
  bool usage = argc < 2 || argc % 2 != 0;
  for (int a = 2; a + 1 < argc && !usage; a += 2) {
    const std::string option = argv[a];
    if (option == "--panel") {
      usage = std::sscanf(argv[a + 1], "%dx%d", &panelWidth, &panelHeight) != 2 || panelWidth < 64 ||
              panelHeight < 64 || panelWidth > 2048 || panelHeight > 2048;
    } else if (option == "--only") {
      usage = std::sscanf(argv[a + 1], "%d", &only) != 1 || only < 1;
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::fprintf(stderr, "usage: model_sheet OUT.png [--panel WxH] [--only K]\n");
    return 2;
  }
  if (!OpenHeadlessDisplay(std::max(panelWidth, 512), std::max(panelHeight, 512))) {
    std::fprintf(stderr, "model_sheet: no headless GL context\n");
    return 1;
  }
  if (const int code = CheckGlCapabilities(); code != 0) {
    std::fprintf(stderr, "model_sheet: %s\n", CapabilityMessage(code).c_str());
    return 1;
  }
  ResetFrameState();
  ReserveBufferNames();
  CreateBuilderTargets();
  BuildAllModels();
  if (!BuildSheetProgram()) {
    std::fprintf(stderr, "model_sheet: the sheet's program does not build\n");
    return 1;
  }

  const int total = int(sizeof kPanels / sizeof kPanels[0]);
  // The option loop tested just the lower bound. 0 is kept to mean that all panels are drawn.
  if (only > total) {
    std::fprintf(stderr, "model_sheet: there are %d panels\n", total);
    return 2;
  }
  const int count = only ? 1 : total, columns = only ? 1 : 3;
  // Rounds up: 21 panels in 3 columns give 7 rows, and 22 would give 8, with the spare cells left
  // white.
  const int rows = (count + columns - 1) / columns;
  const int width = columns * panelWidth, height = rows * panelHeight;
  std::vector<uint8_t> sheet(size_t(width) * height * 3, 255);
  std::vector<uint8_t> pixels(size_t(panelWidth) * panelHeight * 3);
  for (int p = 0; p < count; ++p) {
    const Panel& panel = kPanels[only ? only - 1 : p];
    // View, depth and culling state are set again for each panel, so that nothing a draw function
    // changed, such as the projection in DrawPaintPicture, carries over.
    glViewport(0, 0, panelWidth, panelHeight);
    glClearColor(0.16f, 0.18f, 0.22f, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(panel.fovy, double(panelWidth) / panelHeight, 0.002, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(panel.eye[0], panel.eye[1], panel.eye[2], panel.target[0], panel.target[1], panel.target[2], 0, 1, 0);
    UseProgram(program);
    SetUniform1i(program, "paintMap", 0);
    panel.draw();
    UseNoProgram();
    glFinish();
    // Rows must be tightly packed to match the buffer. With GL's default alignment of 4, a panel
    // 65 wide would have its 195-byte rows padded to 196.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, panelWidth, panelHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const int px = (p % columns) * panelWidth, py = (p / columns) * panelHeight;
    for (int y = 0; y < panelHeight; ++y) {
      // GL returns the bottom row first while the sheet is stored from the top, so y = 0 takes row
      // 319 of a 320-high panel.
      const uint8_t* source = &pixels[size_t(panelHeight - 1 - y) * panelWidth * 3];
      std::copy(source, source + panelWidth * 3, &sheet[(size_t(py + y) * width + px) * 3]);
    }
    std::printf("panel %d: %s\n", only ? only : p + 1, panel.caption);
  }
  std::string error;
  if (!WritePng(argv[1], width, height, 3, sheet.data(), &error)) {
    std::fprintf(stderr, "model_sheet: %s\n", error.c_str());
    return 1;
  }
  CloseDisplay();
  return 0;
}
