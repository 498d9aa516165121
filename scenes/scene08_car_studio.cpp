// Scene 8: the car in the studio. The car stands on a glossy floor that
// mirrors it, lit by a projector whose picture (a blurred dark shape)
// scrolls slowly upwards; three keyed shots with dips to black at the cuts,
// two slow close orbits, and a fast colour flicker at the end.
#include <cmath>

#include "core/display_state.h"
#include "core/show_clock.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/car.h"
#include "scenes/carried_state.h"
#include "scenes/colour_split.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"

namespace {

// --- Tables ---

// Keyed shots, linear moves between two keys.
const uint8_t kEye1[] = {133, 129, 131, 128, 129, 132};
const uint8_t kTarget1[] = {254, 141, 91, 250, 141, 93};
const uint8_t kEye2[] = {128, 129, 123, 130, 129, 126};
const uint8_t kTarget2[] = {107, 128, 254, 1, 128, 154};
const uint8_t kEye3[] = {131, 129, 127, 126, 130, 123};
const uint8_t kTarget3[] = {10, 128, 206, 154, 78, 255};

//   lo          hi          move                     eye    target    keys  dur   off   scale
const CameraShot kShots[] = {
    {135.638f,  141.798f,   CameraMoveKind::Linear, kEye1, kTarget1, 2,    8.3f, 0.0f, 2.95745f},
    {141.798f,  144.884f,   CameraMoveKind::Linear, kEye2, kTarget2, 2,    5.3f, 0.0f, 2.87917f},
    {144.884f,  147.97f,    CameraMoveKind::Linear, kEye3, kTarget3, 2,    6.3f, 0.0f, 3.0434f},
};
constexpr float kKeyedEyeDrop = 0.02f;  // the keyed eye sits this much below its path

// Close orbits round the car, overriding the keyed camera:
//   eye = (radius sin(rate t + phase), 0.0125 sin(0.2 t) + height, radius cos(rate t + phase)),
//   target = (0, targetY, 0).
struct StudioOrbit {
  float lo, hi;
  float radius, rate, phase, height, targetY;
};
const StudioOrbit kOrbits[] = {
    //  lo          hi          radius rate  phase height  targetY
    {147.97f,   151.0515f, 0.09f, 0.3f, 3.2f, 0.015f, 0.015f},
    {151.0515f, 154.133f,  0.08f, 0.4f, 2.8f, 0.035f, 0.0f},
};

// Dips to black at the cuts: out over (fade out, cut], back in over (cut, fade in].
struct CutDip {
  float fadeOut, cut, fadeIn;
};
const CutDip kCutDips[] = {
    //  fade out    cut        fade in
    {141.498f,  141.798f,  142.098f},
    {144.584f,  144.884f,  145.184f},
    {147.67f,   147.97f,   148.27f},
    {150.7515f, 151.0515f, 151.3515f},
};

// The car stands at the origin turned 30 degrees, front wheels turned.
constexpr float kCarTurn = 30.0f;
constexpr float kFrontSteering = -20.0f;

// The studio projector: from the side and a little above, narrow and wide.
constexpr Point3 kProjectorEye = {0.35f, 0.14f, 0.0f};
constexpr Point3 kProjectorTarget = {0.0f, 0.01f, 0.0f};

constexpr float kInitialScroll = 17.0f;
constexpr float kScrollRate = 0.05f;  // per unit of frame step

// Texture slots.
constexpr int kLightPictureSlot = 69;  // SmallSceneTarget
constexpr int kTileGridTexture = 45;

// --- State ---

float scroll = kInitialScroll;  // the light picture's shape rises with it, about 5 per time unit

void ResetScroll() { scroll = kInitialScroll; }
void ReportScroll(StateReport& report) { report.Line("scroll", {scroll}); }
const CarriedStateRegistration kRegisterScroll{{"car studio", ResetScroll, ReportScroll}};

// What this frame draws from, written by the step.
struct StudioFrame {
  float pictureScroll = kInitialScroll;  // the scroll the light picture is drawn with
};
StudioFrame frame;

// --- Step ---

void StepCamera() {
  RunCameraShots(kShots);
  cameraEye.y = float(double(cameraEye.y) - double(kKeyedEyeDrop));
  const double t = demoTime;
  for (const StudioOrbit& orbit : kOrbits) {
    if (!InTimeWindow(orbit.lo, orbit.hi)) continue;
    const double angle = double(orbit.rate) * t + double(orbit.phase);
    cameraEye = {float(double(orbit.radius) * std::sin(angle)),
                 float(0.0125 * std::sin(0.2 * t) + double(orbit.height)),
                 float(double(orbit.radius) * std::cos(angle))};
    cameraTarget = {0.0f, orbit.targetY, 0.0f};
  }
}

void StepCarStudio() {
  headlights = false;
  frame.pictureScroll = scroll;
  scroll = float(double(scroll) + double(frameStep) * double(kScrollRate));
  wheelSpin = 0.0f;
  StepCamera();
  SetFrontSteering(kFrontSteering);
}

// --- Passes ---

// The projector's picture: a black quad on white, raised with the scroll,
// blurred vertically into slot 69 (through slot 65). Drawn under the frame
// reset's projection.
void DrawLightPicture(float s) {
  BindTarget(SmallSceneTarget);
  ClearColour(1.0f);
  ResetModelview();
  glTranslatef(0.0f, float(0.008 * double(s) + 0.5), -1.0f);
  RotateX(90.0f);
  glColor3f(0.0f, 0.0f, 0.0f);
  DrawModel(SmallQuadModel, 0, 0, kPositions);
  glColor3f(1.0f, 1.0f, 1.0f);
  BindTarget(SmallBlurTargetY);
  BlurVertical(kLightPictureSlot, 0.6f);
  BindTarget(SmallSceneTarget);
  BlurVertical(kSmallBlurSlot, 0.2f);
  glEnable(GL_DEPTH_TEST);
  UnbindTarget();
}

// The backdrop carrying the light picture as its own texture (the
// reflection capture's content too).
void DrawStudioFloor() {
  glColor3f(1.0f, 1.0f, 1.0f);
  UseNoProgram();
  glEnable(GL_TEXTURE_2D);
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, kLightPictureSlot);
  DrawModel(TurnedQuadModel, 0, 0, kPositions | kTexCoords);
}

void PlaceStudioCar() {
  PlaceCar(0.0f, 0.0f, 0.0f, 0.0f, kCarTurn, 0.0f);
  ScaleCar();
}

// The projector's picture and its shadow multiplied onto the car alone: the
// silhouette is drawn again over the shaded car, depth writes off, with the
// projection following the car's placement and its wheels.
void ProjectOntoCar() {
  const ShaderProgram& projector = ProjectorShadowProgram;
  UseProgram(projector);
  BindTextureUnit(GL_TEXTURE1_ARB, kLightPictureSlot);
  SetUniform1i(projector, "ProjMap", 1);
  BindTextureUnit(GL_TEXTURE2_ARB, kShadowDepthSlot);
  SetUniform1i(projector, "ShadowMap", 2);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  LoadLightTextureMatrix(lightMatrices[0]);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  PushModelview();
  glDepthMask(GL_FALSE);
  PlaceStudioCar();
  PushTextureMatrix();
  PlaceStudioCar();
  DrawCarSilhouette(true);
  UseNoProgram();
  glDepthMask(GL_TRUE);
  PopTextureMatrix();
  PopModelview();
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  glDisable(GL_BLEND);
  ResetTextureMatrix();
}

// The car, its floor and its light, seen from eye towards target, into the
// bound target.
void DrawStudioCar(const Point3& eye, const Point3& target) {
  ClearColour(0.0f);
  ClearDepth();
  LookAt(eye, target);
  PushModelview();
  PlaceCar(0.0f, 0.0f, 0.0f, 0.0f, kCarTurn, 0.0f);
  SetLightPoint(0.35f, 0.24f, 0.0f);
  ScaleCar();
  DrawCar();
  PopModelview();
  DrawStudioFloor();
  ProjectOntoCar();
}

void CaptureReflection() {
  const Point3 eye = {0.0f, 0.0f, 0.0f};
  const Point3 direction = {cameraTarget.x - cameraEye.x, cameraTarget.y - cameraEye.y,
                            cameraTarget.z - cameraEye.z};
  CaptureCube(CubeCapture::Studio, eye, direction, [] { DrawStudioFloor(); });
}

void SetUpProjector() {
  SetProjection(1024.0f, 512.0f, 12.0f, 5.0f);
  ResetModelview();
  LookAt(kProjectorEye, kProjectorTarget);
  ReadBackLightMatrices(lightMatrices[0]);
}

void DrawShadowDepth() {
  BindTarget(ShadowTarget);
  ClearColour(1.0f);
  ClearDepth();
  EnablePolygonOffset(4.0f, 16.0f);
  PlaceStudioCar();
  DrawCarSilhouette(true);
  DisablePolygonOffset();
  UnbindTarget();
}

// The scene upside down through the floor plane, kept in PostTarget for the
// glossy floor.
void DrawMirror() {
  SetSceneProjection(45.0f, 100.0f);
  BindTarget(SceneTarget);
  ResetModelview();
  glScalef(1.0f, -1.0f, 1.0f);
  glFrontFace(GL_CCW);  // the mirror turns the winding round
  DrawStudioCar({cameraEye.x, -cameraEye.y, cameraEye.z}, {cameraTarget.x, -cameraTarget.y, cameraTarget.z});
  glFrontFace(GL_CW);
  CopyPictureInto(kPostSlot, kSceneSlot, SceneTarget.width, SceneTarget.height);  // the mirror picture to PostTarget
  UnbindTarget();
  glEnable(GL_DEPTH_TEST);
}

// The floor shows the mirrored picture at its own screen position through a
// fine tile grid. Leaves SceneTarget unbound.
void DrawGlossyFloor() {
  BindTextureUnit(GL_TEXTURE1_ARB, kPostSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kTileGridTexture);
  UseProgram(ProjectedDetailProgram);
  SetUniform1i(ProjectedDetailProgram, "map2", 1);
  DrawModel(SmallQuadModel, 0, 0, kPositions | kTexCoords);
  UseNoProgram();
  UnbindTarget();
}

void DrawDepthOfField() {
  glColor3f(1.0f, 1.0f, 1.0f);
  PushModelview();
  SetDepthOfField(0.01f, 6.5f, 0.001f, 100.0f);
  dofIntoPostTarget = true;
  DepthOfField(kSceneSlot, 0.2f);
  dofIntoPostTarget = false;
  PopModelview();
}

// The light picture on the backdrop, tinted, widely blurred and added onto
// PostTarget. The modelview keeps the 0.98 scale to the end of the frame.
void DrawFloorGlow() {
  BindTarget(SceneTarget);
  ClearColour(0.0f);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  BindTextureUnit(GL_TEXTURE0_ARB, kLightPictureSlot);
  glScalef(0.98f, 0.98f, 0.98f);
  glColor3f(0.3f, 0.4f, 0.45f);
  PixelBox glow = ScreenBoxOf(TurnedQuadModel, 0);
  if (!DrawPassesAnySample([] { DrawModel(TurnedQuadModel, 0, 0, kPositions | kTexCoords); })) glow = kEmptyBox;
  BoxedBlurs blurs(glow);
  UnbindTarget();
  glColor3f(1.0f, 1.0f, 1.0f);

  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  blurs.Blur2D(kSceneSlot, true, 0.4f, 2.3f);
  blurs.Blur2D(kBlurYSlot, false, 0.2f, 0.6f);  // adds onto what the first left
  glDisable(GL_BLEND);
  blurs.Blur2D(kBlurYSlot, false, 0.1f, 0.4f);

  AddOntoPostTarget(kBlurYSlot, blurs.Result());
}

// Colour split flickering fast over the scene's last half unit.
void Present() {
  UseProgram(ChromaticProgram);
  SetChromaticAngel();
  const double u = RampUp(153.686f, 154.133f);
  const float rad = float(0.02 * u * std::sin(9740.0 * double(demoTime)));
  SetUniform1f(ChromaticProgram, "rad", rad);
  if (rad == 0.0f) UseProgram(PlainCopyProgram);  // the flicker changes nothing
  DrawLetterboxed(kPostSlot);
  UseNoProgram();
}

void FadeAtCuts() {
  float f = 1.0f;
  for (const CutDip& dip : kCutDips) {
    RampDownInto(&f, dip.fadeOut, dip.cut);
    RampUpInto(&f, dip.cut, dip.fadeIn);
  }
  FadeMultiply(f);
}

void DrawCarStudio() {
  ResetFrameState();
  DrawLightPicture(frame.pictureScroll);
  CaptureReflection();
  SetUpProjector();
  DrawShadowDepth();
  DrawMirror();
  BindTarget(SceneTarget);
  ResetModelview();
  DrawStudioCar(cameraEye, cameraTarget);
  DrawGlossyFloor();
  DrawDepthOfField();
  DrawFloorGlow();
  Present();
  FadeAtCuts();
}

void ReportCarStudio(StateReport& report) {
  report.Line("object 0", {0.0, 0.0, 0.0});  // the car
  report.Line("pictureScroll", {frame.pictureScroll});
}

}  // namespace

const Scene kCarStudioScene = {"car studio", StepCarStudio, DrawCarStudio, ReportCarStudio};
