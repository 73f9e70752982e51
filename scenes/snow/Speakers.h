#pragma once
// What the people of the scene are wired with: a stand-in voice clip for
// each subtitle line, the objective markers at named places and the parts of
// a figure (Characters.cpp).
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace frostrail {
class NextTargetPosUpdater;
class SpeechBlock;
}  // namespace frostrail

namespace scenes {

// A clip as long as the English line takes to say, the same in every language.
engine::AudioClipPtr LineClip(const frostrail::SpeechBlock& block, int index, float pitch);
std::vector<engine::AudioClipPtr> SeriesClips(const frostrail::SpeechBlock& block, float pitch);
// A speaker's voice, heard in full within `fullWithin` metres (where the
// player stands while he talks) and fading out to 60 m.
engine::AudioSource* AddVoice(engine::GameObject* speaker, float fullWithin);
// ObjectiveMarker (SnowAssembly.h) gives the marker at a named place.
engine::GameObject* Child(engine::GameObject* parent, const char* name);

}  // namespace scenes
