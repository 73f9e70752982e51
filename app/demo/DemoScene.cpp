/*
 * Builds a test scene in code: terrain, a camera that walks on it, props, a rail line, particle
 * effects and a HUD. One height function shapes the terrain and also places the objects and the
 * walker, so they agree on where the ground is. Registering stores a builder with its options; the
 * objects are created when that builder runs. The order inside the builder matters: the snow hangs
 * on the camera, and the button's listener needs the crate. After that the walker moves the camera
 * each frame, and the HUD acts through listeners.
 */
#include "app/demo/DemoScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/content/InputNames.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/Screen.h"
#include "engine/render/Terrain.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"

namespace demo {

using namespace engine;

float DemoTerrainHeight(float x, float z) {
  // Rolling hills, a ridge to the north and a ravine running east-west.
  float h = 6.0f * std::sin(x * 0.011f) * std::cos(z * 0.013f) + 3.0f * std::sin((x + z) * 0.031f);
  // The ridge adds 25 m along z = 380 and falls to about 9 m (25/e) 90 m to either side.
  h += 25.0f * std::exp(-std::pow((z - 380.0f) / 90.0f, 2.0f));
  h -= 14.0f * std::exp(-std::pow((z + 220.0f) / 18.0f, 2.0f));
  return h;
}

namespace {

// Walks on the terrain (or floats above it with Jump/Crouch), looking with the mouse.
class DemoWalker : public Component {
 public:
  float speed = 6.0f;
  float lookSpeed = 2.0f;  // degrees per unit of "Mouse X/Y"
  float eyeHeight = 1.7f;
  float lift = 0;

  void Update() override {
    float dt = static_cast<float>(Time::deltaTime());
    _yaw += Input::GetAxis(frostrail::input_names::kMouseX) * lookSpeed;
    _pitch = std::clamp(_pitch - Input::GetAxis(frostrail::input_names::kMouseY) * lookSpeed, -80.0f, 80.0f);
    Transform& t = transform();
    t.SetRotation(QuatFromEuler(Vec3(_pitch, _yaw, 0)));
    // Movement uses the yaw alone, so looking up or down neither slows the walk nor tilts it.
    Vec3 fwd = QuatFromEuler(Vec3(0, _yaw, 0)) * kVecForward;
    Vec3 right = QuatFromEuler(Vec3(0, _yaw, 0)) * kVecRight;
    float s = speed * (Input::GetButton(frostrail::input_names::kSprint) ? 3.0f : 1.0f);
    Vec3 p = t.position() + (fwd * Input::GetAxis(frostrail::input_names::kVertical) +
                             right * Input::GetAxis(frostrail::input_names::kHorizontal)) * s * dt;
    if (Input::GetButton(frostrail::input_names::kJump)) lift += s * dt;
    if (Input::GetButton(frostrail::input_names::kCrouch)) lift = std::max(0.0f, lift - s * dt);
    // Height is set afresh from the new x and z, after the step, so the walker follows slopes at
    // once and there is no falling.
    p.y = DemoTerrainHeight(p.x, p.z) + eyeHeight + lift;
    t.SetPosition(p);
  }

  // Update rebuilds the rotation from these two angles, so a start direction has to be set here;
  // one written to the transform would be lost at the next Update.
  void SetLook(float yaw, float pitch) {
    _yaw = yaw;
    _pitch = pitch;
  }

 private:
  float _yaw = 0, _pitch = 0;
};

GameObject* Prop(Scene& s, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                 const Vec3& ground, float lift, const Vec3& euler = Vec3(0)) {
  GameObject* go = s.CreateObject(name);
  go->transform().SetPosition(Vec3(ground.x, DemoTerrainHeight(ground.x, ground.z) + lift, ground.z));
  go->transform().SetEulerAngles(euler);
  go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  return go;
}

GameObject* UiObject(Scene& s, const char* name, Transform* parent) { return s.CreateObject(name, parent); }

bool Build(Scene& s, const DemoOptions& o) {
  GameObject* settings = s.CreateObject("RenderSettings");
  settings->AddComponent<RenderSettings>();
  GameObject* sun = s.CreateObject("Sun");
  sun->transform().SetEulerAngles(Vec3(40, 25, 0));
  sun->AddComponent<SunLight>();

  TerrainTileSettings ts;
  ts.height = DemoTerrainHeight;
  ts.tilesX = ts.tilesZ = std::max(o.terrainTiles, 1);
  ts.tileSize = 250;
  // Centres the square on the origin: 4 tiles of 250 m start at -500 and end at 500 on both axes.
  ts.origin = Vec2(-0.5f * ts.tileSize * ts.tilesX);
  ts.cellsPerTile = o.cellsPerTile;
  ts.layer = 3;
  BuildTerrainTiles(s, ts);

  // The player's view.
  GameObject* cam = s.CreateObject("Main Camera");
  cam->SetTag(kMainCameraTag);
  // The 1.7 matches the walker's eyeHeight, so the first Update does not shift the view up or
  // down.
  cam->transform().SetPosition(Vec3(0, DemoTerrainHeight(0, -12) + 1.7f, -12));
  auto* camera = cam->AddComponent<Camera>();
  camera->cullingMask = kAllLayers & ~LayerBit(11);  // layer 11: tiles the culler hides
  cam->AddComponent<DemoWalker>()->SetLook(0, 8);

  auto wood = Material::Create(Vec4(0.55f, 0.36f, 0.2f, 1), "Wood");
  auto red = Material::Create(Vec4(0.75f, 0.12f, 0.1f, 1), "RedPaint");
  auto metal = Material::Create(Vec4(0.35f, 0.37f, 0.4f, 1), "Metal");
  auto glow = Material::Create(Vec4(0.2f, 0.5f, 0.2f, 1), "Plate");
  glow->emissionColor = Vec3(0.3f, 0.9f, 0.3f);
  glow->SetEmission(true);

  auto box = Mesh::Box(Vec3(1));
  GameObject* crate = Prop(s, "Crate", box, wood, Vec3(-2, 0, 0), 0.5f, Vec3(0, 20, 0));
  crate->GetComponent<MeshRenderer>()->highlighted = true;  // what a hovered item looks like
  Prop(s, "RedBox", box, red, Vec3(2.5f, 0, 2), 0.5f, Vec3(0, -15, 0));
  Prop(s, "MetalPlate", Mesh::Box(Vec3(0.6f, 0.05f, 0.4f)), glow, Vec3(0.5f, 0, -3), 0.3f);
  Prop(s, "Barrel", Mesh::Cylinder(0.4f, 1.0f, 20), metal, Vec3(4, 0, 5), 0.5f);
  Prop(s, "Ball", Mesh::Sphere(0.5f, 14, 20), red, Vec3(-4, 0, 4), 0.5f);
  Prop(s, "Figure", Mesh::Capsule(0.35f, 1.8f, 16), Material::Create(Vec4(0.25f, 0.3f, 0.6f, 1)), Vec3(1, 0, 7),
       0.9f);
  // Rows of crates further out, as many as asked.
  for (int i = 6; i < o.props; ++i) {
    // Counting starts at 6 because six props were placed by hand above; the default of 12 adds six
    // more, and a count of 6 or less adds none.
    float a = static_cast<float>(i) * 2.39996f;  // golden angle spiral
    // The square root spreads them evenly over the area: number 6 lies about 31.6 m out, number 11
    // about 39.2 m.
    float r = 10.0f + 2.2f * std::sqrt(static_cast<float>(i)) * 4.0f;
    Prop(s, "Prop", box, i % 3 == 0 ? red : (i % 3 == 1 ? wood : metal), Vec3(r * std::cos(a), 0, r * std::sin(a)),
         0.5f, Vec3(0, static_cast<float>(i * 37 % 90), 0));
  }

  // A rail pair on sleepers, following the ground.
  std::vector<Vec3> line;
  for (int i = 0; i <= 40; ++i) {
    float z = -40.0f + i * 4.0f, x = 9.0f;
    line.push_back(Vec3(x, DemoTerrainHeight(x, z) + 0.25f, z));
  }
  const std::vector<Vec2> railProfile = {{-0.04f, 0}, {0.04f, 0}, {0.04f, 0.12f}, {-0.04f, 0.12f}};
  for (float side : {-0.72f, 0.72f}) {
    std::vector<Vec3> rail = line;
    // Only x moves, so both rails keep the centre line's height and stay level with each other on
    // a side slope; 0.72 each way puts them 1.44 m apart.
    for (Vec3& p : rail) p.x += side;
    GameObject* r = s.CreateObject("Rail");
    r->AddComponent<MeshRenderer>(Mesh::Extrude(railProfile, rail), metal);
  }
  auto sleeper = Mesh::Box(Vec3(2.2f, 0.12f, 0.25f));
  for (std::size_t i = 0; i < line.size(); ++i) {
    GameObject* sl = s.CreateObject("Sleeper");
    // Half the sleeper's thickness lower, so its top meets the foot of the rails.
    sl->transform().SetPosition(line[i] - Vec3(0, 0.06f, 0));
    sl->AddComponent<MeshRenderer>(sleeper, wood);
  }

  if (o.particles) {
    GameObject* snow = s.CreateObject("Snow", &cam->transform());
    snow->transform().SetLocalPosition(Vec3(0, 12, 0));
    snow->AddComponent<ParticleEmitter>(ParticlePreset::Snow);
    GameObject* steam = s.CreateObject("Steam");
    steam->transform().SetPosition(Vec3(9, DemoTerrainHeight(9, 14) + 3, 14));
    steam->AddComponent<ParticleEmitter>(ParticlePreset::Steam);
    GameObject* fire = s.CreateObject("Campfire");
    fire->transform().SetPosition(Vec3(-3, DemoTerrainHeight(-3, 9) + 0.1f, 9));
    fire->AddComponent<ParticleEmitter>(ParticlePreset::Fire);
  }

  // HUD.
  GameObject* hud = s.CreateObject("HUD");
  hud->AddComponent<Canvas>();
  Transform* root = &hud->transform();

  GameObject* button = UiObject(s, kDemoButton, root);
  button->AddComponent<UIRect>()->Place({0, 0}, {40, 40}, {360, 110}, {0, 0});
  button->AddComponent<UIImage>()->color = Vec4(0.15f, 0.45f, 0.85f, 0.95f);
  auto* ub = button->AddComponent<UIButton>();
  // The listener keeps a Ref and tests it at each click, so a null renderer is skipped.
  Ref<MeshRenderer> crateRenderer(crate->GetComponent<MeshRenderer>());
  ub->onClick.AddPersistentListener([crateRenderer] {
    if (MeshRenderer* r = crateRenderer.get()) r->highlighted = !r->highlighted;
  });
  GameObject* label = UiObject(s, "Label", &button->transform());
  label->AddComponent<UIRect>()->Stretch();
  auto* lt = label->AddComponent<UIText>("Highlight", 44);
  lt->alignment = TextAnchor::MiddleCenter;

  GameObject* slider = UiObject(s, kDemoSlider, root);
  slider->AddComponent<UIRect>()->Place({0, 1}, {40, -40}, {520, 50}, {0, 1});
  auto* us = slider->AddComponent<UISlider>();
  us->SetRange(30, 100);
  us->SetWholeNumbers(true);
  // Set quietly and before the listener is added, so building the scene leaves the render scale
  // alone.
  us->SetValueWithoutNotify(100);
  us->onValueChanged.AddPersistentListener([](float v) { Screen::SetRenderScale(v / 100.0f); });

  GameObject* cjk = UiObject(s, kDemoCjkText, root);
  cjk->AddComponent<UIRect>()->Place({0.5f, 0}, {0, 40}, {1100, 80}, {0.5f, 0});
  auto* ct = cjk->AddComponent<UIText>("雪原の鉄道 · 雪原铁路 · 눈 덮인 철길", 56);
  ct->alignment = TextAnchor::MiddleCenter;
  ct->color = Vec4(0.08f, 0.1f, 0.18f, 1);
  return true;
}

}  // namespace

// The options are captured by value because the builder may run after this call has returned.
void RegisterDemoScene(SceneManager& scenes, DemoOptions options) {
  scenes.Register(kDemoSceneName, [options](Scene& s) { return Build(s, options); });
}

}  // namespace demo
