// The running train's chuff, steam and brakes follow its speed.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Particles.h"
#include "game/train/SteamTrainEffects.h"
#include "TrainTestWorld.h"

namespace {

// Takes one train through cold, idling, full speed, emergency braking and engines off, and reads
// its sounds and particles after each stretch of simulated time. The effects component gets no
// direct calls to change them: the test sets the locomotive's inputs, runs the world and looks at
// the players and emitters. The stages share one world, so each starts from the speed and engine
// state the last one left. The pointers here stay null until the scene is built.
struct Effects {
  frostrail::SteamTrainEffects* fx = nullptr;
  engine::AudioSource *chuff = nullptr, *screech = nullptr;
  engine::ParticleEmitter *steam = nullptr, *sparks = nullptr;
};

TEST(TrainEffects, ChuffSteamAndBrakesFollowTheTrain) {
  // Must outlive the world, since the scene callback holds a reference to it and fills it in.
  Effects e;
  traintest::TrainWorld w({.player = false, .extra = [&e](engine::Scene& s) {
                             engine::GameObject* train = s.Find("SteamTrain");
                             auto* chimney = s.CreateObject("Chimney", &train->transform());
                             auto* wheels = s.CreateObject("BrakeSparks", &train->transform());
                             e.fx = train->AddComponent<frostrail::SteamTrainEffects>();
                             e.fx->_locomotive = train->GetComponent<engine::Locomotive>();
                             e.chuff = chimney->AddComponent<engine::AudioSource>();
                             e.chuff->clip = frostrail::SoundBank::Get("TrainChuffLoop");
                             e.screech = wheels->AddComponent<engine::AudioSource>();
                             e.screech->clip = frostrail::SoundBank::Get("BrakesScreech");
                             e.steam = chimney->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Steam);
                             e.sparks = wheels->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Sparks);
                             e.fx->_chuffSFXPlayer = e.chuff;
                             e.fx->_brakesSFXPlayer = e.screech;
                             e.fx->_chimneySteamVFX = e.steam;
                             e.fx->_brakeSparksVFX = {e.sparks};
                           }});
  w.Load();
  w.Run(0.5);
  EXPECT_FALSE(e.chuff->isPlaying()) << "cold engines are quiet";
  EXPECT_FALSE(e.steam->isEmitting());
  EXPECT_FALSE(e.screech->isPlaying());

  w.loco->enginesOn = true;
  w.Run(0.2);
  EXPECT_TRUE(e.chuff->isPlaying());
  EXPECT_TRUE(e.steam->isEmitting());
  EXPECT_FLOAT_EQ(e.chuff->pitch, e.fx->_idleChuffPitch);
  EXPECT_FLOAT_EQ(e.steam->settings.rate, e.fx->_idleSteamRate);

  w.loco->accelerationInput = 1;
  w.Run(9);
  // A fatal check, because the full-speed values below mean nothing if the train is still gaining
  // speed.
  ASSERT_NEAR(w.loco->speed(), 35, 0.01f);
  EXPECT_FLOAT_EQ(e.fx->SpeedRatio(), 1);
  EXPECT_FLOAT_EQ(e.chuff->pitch, e.fx->_fullSpeedChuffPitch);
  EXPECT_FLOAT_EQ(e.chuff->volume, e.fx->_fullSpeedChuffVolume);
  EXPECT_FLOAT_EQ(e.steam->settings.rate, e.fx->_fullSpeedSteamRate);
  EXPECT_GT(e.steam->particleCount(), 0u);

  // The emergency brakes screech and spark until the train stands.
  w.loco->emergencyBrakes = true;
  w.loco->accelerationInput = 0;
  w.Run(0.5);
  EXPECT_TRUE(e.screech->isPlaying());
  EXPECT_TRUE(e.sparks->isEmitting());
  // Half a second of braking must already lower the pitch, so it follows the speed down as well as
  // up.
  const float half = e.chuff->pitch;
  EXPECT_LT(half, e.fx->_fullSpeedChuffPitch);
  // Braking has now lasted 3.5 s, so stopping from 35 takes an average loss of at least 10 per
  // second.
  w.Run(3);
  EXPECT_FLOAT_EQ(w.loco->speed(), 0);
  EXPECT_FALSE(e.screech->isPlaying());
  EXPECT_FALSE(e.sparks->isEmitting());
  EXPECT_TRUE(e.chuff->isPlaying()) << "the engines still run";

  w.loco->enginesOn = false;
  w.Run(0.2);
  EXPECT_FALSE(e.chuff->isPlaying());
  EXPECT_FALSE(e.steam->isEmitting());
}

}  // namespace
