/*
 * Declares the holder of the social links and the button that reads it. Configuration results
 * enter through the two metadata methods, and the buttons look at the shared instance instead of
 * keeping copies. Detected and on are separate flags, so no answer yet differs from an answer of
 * off.
 */
#pragma once
// The makers' YouTube, Discord and Twitter links and whether the menus show
// their buttons, from the configuration. A single instance kept across scene
// loads; each SocialMediaBtns is one button for one platform.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/promo/MenuButtonState.h"

namespace frostrail {

// ClickAction has one case for each value, so a new platform needs its own case there.
enum class SocialMediaPlatform { YOUTUBE = 0, DISCORD = 1, TWITTER = 2 };

class SocialMediaManager : public engine::Component {
 public:
  static inline engine::Ref<SocialMediaManager> instance;

  bool _socialPromIsON = false;

  void Awake() override;

  void AfterMetadataGrabbing(bool on, std::string youtube, std::string discord, std::string twitter);
  void OnMetaDataGrabFail();

  void OnYoutubeLinkClicked();
  void OnDiscordLinkClicked();
  void OnTwitterLinkClicked();

  bool SocialMediaPromoIsON() const { return _socialPromIsON; }
  // Changes the flag alone; it does not mark the state as detected.
  void SetSocialMediaPromoIsON(bool on) { _socialPromIsON = on; }
  const std::string& YoutubeLink() const { return _youtubeLink; }
  const std::string& DiscordLink() const { return _discordLink; }
  const std::string& TwitterLink() const { return _twitterLink; }
  // Takes effect at the next click, because the click handler reads the stored link.
  void SetYoutubeLink(std::string l) { _youtubeLink = std::move(l); }
  void SetDiscordLink(std::string l) { _discordLink = std::move(l); }
  void SetTwitterLink(std::string l) { _twitterLink = std::move(l); }
  bool StateHasBeenDetected() const { return _stateHasBeenDetected; }

 private:
  std::string _youtubeLink;
  std::string _discordLink;
  std::string _twitterLink;
  // Set by a configuration that arrived and by one that failed; nothing in this class clears it.
  bool _stateHasBeenDetected = false;
};

class SocialMediaBtns : public ServiceMenuButton {
 public:
  // A button whose profile is left alone acts as the YouTube one.
  SocialMediaPlatform _buttonProfile = SocialMediaPlatform::YOUTUBE;

 protected:
  bool HasManager() const override { return static_cast<bool>(SocialMediaManager::instance); }
  bool StateHasBeenDetected() const override;
  bool ServiceIsOn() const override;
  std::function<void()> ClickAction() const override;
};

}  // namespace frostrail
