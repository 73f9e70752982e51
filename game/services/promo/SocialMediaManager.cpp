/*
 * Stores the configuration's answer about the social links and serves it to the menu buttons. The
 * manager keeps the links and two flags; the buttons reach them through the static instance and
 * treat a missing manager as undetected and off. A click goes from the button's action to the
 * manager, which opens the link it holds at that moment.
 */
#include "game/services/promo/SocialMediaManager.h"

#include "engine/core/Singleton.h"
#include "game/services/config/ServiceCalls.h"
#include "sdk/links/Links.h"

namespace frostrail {

void SocialMediaManager::Awake() { engine::ClaimFirstOrDestroy(instance, this); }

void SocialMediaManager::AfterMetadataGrabbing(bool on, std::string youtube, std::string discord,
                                               std::string twitter) {
  NoteServiceCall("SocialMediaManager", "AfterMetadataGrabbing");
  _youtubeLink = std::move(youtube);
  _discordLink = std::move(discord);
  _twitterLink = std::move(twitter);
  _stateHasBeenDetected = true;
  _socialPromIsON = on;
}

// A failure counts as an answer too: the state becomes detected with the service off, while the
// links keep their earlier values.
void SocialMediaManager::OnMetaDataGrabFail() {
  NoteServiceCall("SocialMediaManager", "OnMetaDataGrabFail");
  _stateHasBeenDetected = true;
  _socialPromIsON = false;
}

// The opener refuses (and logs) anything that is not an https address.
void SocialMediaManager::OnYoutubeLinkClicked() { sdk::links::OpenURL(_youtubeLink); }
void SocialMediaManager::OnDiscordLinkClicked() { sdk::links::OpenURL(_discordLink); }
void SocialMediaManager::OnTwitterLinkClicked() { sdk::links::OpenURL(_twitterLink); }

bool SocialMediaBtns::StateHasBeenDetected() const {
  auto* m = SocialMediaManager::instance.get();
  return m && m->StateHasBeenDetected();
}

bool SocialMediaBtns::ServiceIsOn() const {
  auto* m = SocialMediaManager::instance.get();
  return m && m->SocialMediaPromoIsON();
}

// The returned lambdas capture nothing and look the manager up when run, so they stay valid
// without this button and do nothing once the manager is gone.
std::function<void()> SocialMediaBtns::ClickAction() const {
  // Read from the manager at the click: a later document's link wins.
  switch (_buttonProfile) {
    case SocialMediaPlatform::YOUTUBE:
      return [] { if (auto* m = SocialMediaManager::instance.get()) m->OnYoutubeLinkClicked(); };
    case SocialMediaPlatform::DISCORD:
      return [] { if (auto* m = SocialMediaManager::instance.get()) m->OnDiscordLinkClicked(); };
    case SocialMediaPlatform::TWITTER:
      return [] { if (auto* m = SocialMediaManager::instance.get()) m->OnTwitterLinkClicked(); };
  }
  // Reached only by a value outside the enum; the empty function must not be called.
  return {};
}

}  // namespace frostrail
