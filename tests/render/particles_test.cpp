// Particle emitters, headless: one-shots end by themselves, loops keep their
// rate, stop and pause behave as the effects that use them expect.
#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Particles.h"

using namespace engine;

namespace {

ParticleEmitter* MakeEmitter(Engine& eng, ParticleSettings settings, bool playOnAwake) {
  ParticleEmitter* e = nullptr;
  rendertest::Load(eng, [&](Scene& s) {
    GameObject* go = s.CreateObject("Effect");
    go->transform().SetPosition(Vec3(5, 1, 0));
    e = go->AddComponent<ParticleEmitter>();
    e->settings = settings;
    e->playOnAwake = playOnAwake;
  });
  return e;
}

}  // namespace

TEST(Particles, OneShotBurstsOnceAndStopsWhenItsLastParticleDies) {
  testsupport::TestEngine eng;
  ParticleSettings s = ParticleSettings::Preset(ParticlePreset::Sparks);
  ParticleEmitter* e = MakeEmitter(eng, s, false);
  EXPECT_FALSE(e->isPlaying());
  e->Play();
  EXPECT_TRUE(e->isPlaying());
  EXPECT_EQ(e->particleCount(), static_cast<std::size_t>(s.burst));
  for (const Particle& p : e->particles()) EXPECT_LE(glm::length(p.position - Vec3(5, 1, 0)), s.radius + 1e-4f);
  // Playing again while it runs does not burst a second time (pooled sparks are
  // played by their activation and again by the gun).
  e->Play();
  EXPECT_EQ(e->particleCount(), static_cast<std::size_t>(s.burst));
  eng.RunSeconds(0.2);
  EXPECT_TRUE(e->isPlaying());
  EXPECT_FALSE(e->isEmitting());
  eng.RunSeconds(s.lifetimeMax + 0.1);
  EXPECT_EQ(e->particleCount(), 0u);
  EXPECT_FALSE(e->isPlaying());
  // Sparks fall: gravity acts on them while they fly.
  e->Play();
  float y0 = 0;
  for (const Particle& p : e->particles()) y0 += p.velocity.y;
  eng.RunFrames(5);
  float y1 = 0;
  for (const Particle& p : e->particles()) y1 += p.velocity.y;
  EXPECT_LT(y1, y0);
}

TEST(Particles, LoopKeepsItsRateUnderTheCapAndStopLetsParticlesLiveOut) {
  testsupport::TestEngine eng;
  ParticleSettings s;
  s.loop = true;
  s.duration = 0.5f;
  s.rate = 100;
  s.burst = 0;
  s.lifetimeMin = s.lifetimeMax = 10;
  s.maxParticles = 1000;
  ParticleEmitter* e = MakeEmitter(eng, s, true);  // plays when its object wakes
  EXPECT_TRUE(e->isPlaying());
  eng.RunSeconds(2.0);
  EXPECT_NEAR(static_cast<double>(e->particleCount()), 200.0, 3.0);

  e->settings.maxParticles = 250;
  eng.RunSeconds(2.0);
  EXPECT_EQ(e->particleCount(), 250u);

  e->Stop();
  EXPECT_FALSE(e->isPlaying());
  eng.RunSeconds(1.0);
  EXPECT_EQ(e->particleCount(), 250u);  // nothing new, nothing gone yet
  e->Stop(true);
  EXPECT_EQ(e->particleCount(), 0u);
  e->Emit(7);
  EXPECT_EQ(e->particleCount(), 7u);
}

TEST(Particles, PauseFreezesAndDeactivationClears) {
  testsupport::TestEngine eng;
  ParticleSettings s = ParticleSettings::Preset(ParticlePreset::Steam);
  ParticleEmitter* e = MakeEmitter(eng, s, true);
  eng.RunSeconds(0.5);
  std::size_t n = e->particleCount();
  ASSERT_GT(n, 0u);
  Vec3 p0 = e->particles()[0].position;
  Time::SetTimeScale(0);
  eng.RunSeconds(1.0);
  EXPECT_EQ(e->particleCount(), n);
  EXPECT_EQ(e->particles()[0].position, p0);
  Time::SetTimeScale(1);
  // A pooled effect that is switched off comes back fresh and playing.
  e->gameObject().SetActive(false);
  EXPECT_EQ(e->particleCount(), 0u);
  EXPECT_FALSE(e->isPlaying());
  e->gameObject().SetActive(true);
  EXPECT_TRUE(e->isPlaying());
  // Particles stay in the world when the emitter moves on.
  eng.RunSeconds(0.3);
  Vec3 before = e->particles()[0].position;
  e->transform().SetPosition(Vec3(100, 0, 0));
  eng.RunFrames(1);
  EXPECT_LT(glm::length(e->particles()[0].position - before), 1.0f);
}

// Weather around the view: the flakes fill a box around the main camera
// wherever it goes (a train at speed never leaves them behind), and none shows
// inside a shelter, which moves with its object.
TEST(Particles, SnowStaysAroundTheViewAndOutOfShelters) {
  testsupport::TestEngine eng;
  ParticleEmitter* e = nullptr;
  GameObject* cam = nullptr;
  GameObject* hut = nullptr;
  rendertest::Load(eng, [&](Scene& s) {
    cam = s.CreateObject("Camera");
    cam->SetTag(kMainCameraTag);
    cam->AddComponent<Camera>();
    hut = s.CreateObject("Hut");
    hut->transform().SetPosition(Vec3(0, 0, 6));
    e = s.CreateObject("Snowfall")->AddComponent<ParticleEmitter>(ParticlePreset::Snow);
    e->shelters.push_back({hut, Vec3(0, 2, 0), Vec3(4, 4, 4)});
  });
  const ParticleSettings& s = e->settings;
  ASSERT_TRUE(s.wrapAroundView);
  eng.RunFrames(2);
  EXPECT_EQ(e->particleCount(), static_cast<std::size_t>(s.maxParticles));
  auto allAround = [&](const Vec3& centre) {
    for (const Particle& p : e->particles()) {
      const Vec3 d = glm::abs(p.position - centre);
      if (d.x > s.boxSize.x * 0.5f + 1e-3f || d.y > s.boxSize.y * 0.5f + 1e-3f || d.z > s.boxSize.z * 0.5f + 1e-3f)
        return false;
    }
    return true;
  };
  EXPECT_TRUE(allAround(Vec3(0)));
  // A view 300 m on (and 40 m up) has the whole snowfall round it a frame later.
  cam->transform().SetPosition(Vec3(300, 40, -120));
  eng.RunFrames(1);
  EXPECT_TRUE(allAround(Vec3(300, 40, -120)));
  EXPECT_EQ(e->particleCount(), static_cast<std::size_t>(s.maxParticles)) << "flakes never melt";

  // The shelter hides what is inside its box, and goes where its object goes.
  e->PrepareShelters();
  EXPECT_FALSE(e->Shows(Vec3(1.5f, 3.5f, 7.5f)));
  EXPECT_TRUE(e->Shows(Vec3(0, 4.5f, 6)));
  EXPECT_TRUE(e->Shows(Vec3(2.5f, 2, 6)));
  hut->transform().SetPosition(Vec3(50, 0, 6));
  e->PrepareShelters();
  EXPECT_TRUE(e->Shows(Vec3(1.5f, 3.5f, 7.5f)));
  EXPECT_FALSE(e->Shows(Vec3(51.5f, 3.5f, 7.5f)));
  // An inactive shelter (a house not yet shown) shelters nothing.
  hut->SetActive(false);
  e->PrepareShelters();
  EXPECT_TRUE(e->Shows(Vec3(51.5f, 3.5f, 7.5f)));
}
