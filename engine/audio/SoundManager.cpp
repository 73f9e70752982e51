/*
 * Forwards each named-sound call to the current engine's AudioSystem, looked up afresh every time,
 * so nothing is stored here and registered sounds belong to that system.
 */
#include "engine/audio/SoundManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
AudioSystem* Sys(std::string_view name) {
  AudioSystem* s = AudioSystem::Get();
  if (!s) Log::Warning("sound manager: no engine to play '", name, "'");
  return s;
}
}  // namespace

void SoundManager::Play(std::string_view name, float volumeScale) {
  if (AudioSystem* s = Sys(name)) s->PlaySound(name, volumeScale, nullptr);
}

void SoundManager::PlayAt(std::string_view name, const Vec3& position, float volumeScale) {
  if (AudioSystem* s = Sys(name)) s->PlaySound(name, volumeScale, &position);
}

void SoundManager::Register(std::string name, AudioClipPtr clip, float volume) {
  // Sys reads the name in the condition, before the body moves it away.
  if (AudioSystem* s = Sys(name)) s->RegisterSound(std::move(name), std::move(clip), volume);
}

// Skips Sys, so asking without an engine is a quiet false, not a logged warning.
bool SoundManager::Has(std::string_view name) {
  AudioSystem* s = AudioSystem::Get();
  return s && s->HasSound(name);
}

AudioClipPtr SoundManager::Clip(std::string_view name) {
  AudioSystem* s = Sys(name);
  return s ? s->FindSound(name) : nullptr;
}

}  // namespace engine
