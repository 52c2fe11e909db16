/*
 * Builds the start scene in code: the sound manager with its two sources, the analytics pair, the
 * ad tree and the splash. buildStartScene is the entry point and fixes the order in which these
 * are made. The helpers before it turn content, such as names and unit ids, into the values the
 * components hold. Objects are created first and then linked through the components' fields, so a
 * component's references are filled in only after it has been added.
 */
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "game/audio/SoundsManager.h"
#include "game/startup/FPSSettings.h"
#include "game/startup/PlayerPrefIntlizer.h"
#include "game/services/FireBaseInitializer.h"
#include "game/services/FirebaseAnalyticsHandler.h"
#include "game/startup/splash.h"
#include "platform/adsdk/consent.h"
#include "scenes/game_scenes.h"

namespace scenes {

namespace {

// The name's index in kBannerPositions is cast straight to the enum, so the table must stay in the
// enum's order. The third name, for example, gives 2. A name not in the table gives 1.
adsdk::AdPosition bannerPosition(const std::string& name) {
  const auto at = std::find(kBannerPositions.begin(), kBannerPositions.end(), name);
  return static_cast<adsdk::AdPosition>(at == kBannerPositions.end() ? 1 : at - kBannerPositions.begin());
}

// Works as bannerPosition does, by index into kBannerSizes, but an unknown name falls back to 0,
// the table's first entry.
game::_bannerAd::BannerAdSize bannerSize(const std::string& name) {
  const auto at = std::find(kBannerSizes.begin(), kBannerSizes.end(), name);
  return static_cast<game::_bannerAd::BannerAdSize>(at == kBannerSizes.end() ? 0 : at - kBannerSizes.begin());
}

// Fills any unit type whose first two members are the Android id and then the iOS id, in that
// order. The content's order and duplicates are kept, and an empty list gives an empty result.
template <class Unit>
std::vector<Unit> units(const std::vector<AdUnitContent>& content) {
  std::vector<Unit> out;
  for (const AdUnitContent& u : content) out.push_back({u.android, u.ios});
  return out;
}

// Anchoring to the parent's opposite corners with no extra size makes the rectangle match its
// parent at whatever size the parent has.
engine::GameObject& stretched(engine::Scene& scene, const char* name, engine::Transform& parent) {
  engine::GameObject& object = scene.createObject(name, &parent);
  auto& rect = object.addComponent<engine::RectTransform>();
  rect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.setSizeDelta({0.0f, 0.0f});
  return object;
}

// The analytics pair, kept across loads by the initialiser.
void buildAnalytics(engine::Scene& scene) {
  engine::GameObject& firebase = scene.createObject("Firebase");
  // Both components share one object, and the handler is already on it when the initialiser is
  // added.
  firebase.addComponent<game::FirebaseAnalyticsHandler>();
  firebase.addComponent<game::FireBaseInitializer>();
}

// The ad facade with its manager, consent component, countdown panel and
// black backdrop; the facade keeps the whole tree across loads.
void buildAds(engine::Scene& scene, const GameContent& content) {
  const ContentFlags& flags = content.flags;
  const AdsContent& ads = content.ads;
  engine::GameObject& root = scene.createObject("AdsController");
  auto& manager = scene.createObject("AdmobManager", &root.transform()).addComponent<game::AdmobManager>();
  auto& consent = scene.createObject("ConsentController", &root.transform()).addComponent<adsdk::ConsentController>();
  manager._consentController = consent;
  const AdPolicies& policy = flags.adPolicies;
  manager._UseRemoteConfig = policy.useRemoteConfig;
  manager.StopShowingAdsOnLowEndDevices = policy.stopShowingAdsOnLowEndDevices;
  manager.minRamSize_GB = ads.minRamSizeGB;
  manager.HideBannerWhenShowingFullScreenAd = policy.hideBannerWhenShowingFullScreenAd;
  manager.HideTopBannersWhenShowingAppOpen = policy.hideTopBannersWhenShowingAppOpen;
  manager.CanShowAppOpen = policy.canShowAppOpen;
  manager.CanShowAppOpenAtStartup = policy.canShowAppOpenAtStartup;
  // Banners carry a position and a size as names that need looking up, so they are converted here
  // one by one. The full-screen kinds are plain id pairs and go through units.
  for (const BannerUnitContent& b : ads.banners) {
    game::_bannerAd unit;
    unit.ANDROID = b.android;
    unit.IOS = b.ios;
    unit._AdPosition = bannerPosition(b.position);
    unit.adSize = bannerSize(b.size);
    manager._BannerAdUnit.push_back(unit);
  }
  manager._InterstitialAdUnit = units<game::_InterstitialAd>(ads.interstitials);
  manager._RewardedAdUnit = units<game::_RewardedAd>(ads.rewarded);
  manager._RewardedInterstitalAdUnit = units<game::_RewardedInterstitalAd>(ads.rewardedInterstitials);
  manager._AppOpenAdUnit = {ads.appOpen.android, ads.appOpen.ios};

  engine::GameObject& canvasObject = scene.createObject("AdsCanvas", &root.transform());
  canvasObject.addComponent<engine::Canvas>().setSortOrder(1000);  // above every game screen
  engine::GameObject& backdrop = stretched(scene, "BlackBackgroundImage", canvasObject.transform());
  backdrop.addComponent<engine::Image>().setColor({0.0f, 0.0f, 0.0f, 1.0f});
  // Starts hidden, because it is opaque black over the whole canvas, which sorts above the game's
  // screens.
  backdrop.setActive(false);
  engine::GameObject& panel = stretched(scene, "Timer_Panel", canvasObject.transform());
  engine::GameObject& background = stretched(scene, "BackGround", panel.transform());
  background.addComponent<engine::Image>().setColor({0.0f, 0.0f, 0.0f, 0.6f});
  // Only the dimming background is switched off. The panel and its countdown text stay active, and
  // no text is set here.
  background.setActive(false);
  auto& display = stretched(scene, "CountdownDisplay", panel.transform()).addComponent<engine::Text>();
  display.setFontSize(96);

  // Added to the root last, once the manager, backdrop and panel exist to be assigned to it.
  auto& facade = root.addComponent<game::AdsController>();
  facade.TestMode = flags.testMode;
  facade.DebugMode = flags.debugMode;
  facade._admobManager = manager;
  facade.adPriority = {game::AdNetwork::AdMob};
  facade.BlackBackgroundImage = backdrop;
  facade._LoadingAdStuff._Timer_Panel = panel;
  facade._LoadingAdStuff._BackGround = background;
  facade._LoadingAdStuff._CountdownDisplay = display;
}

}  // namespace

void buildStartScene(engine::Scene& scene, const GameAssets& assets) {
  // The initialiser comes first so "Mode1" exists before the menu reads it.
  scene.createObject("PlayerPrefIntlizer").addComponent<game::PlayerPrefIntlizer>();
  scene.createObject("FPSSettings").addComponent<game::FPSSettings>();

  engine::GameObject& sounds = scene.createObject("SoundsManager");
  auto& manager = sounds.addComponent<game::SoundsManager>();
  engine::GameObject& music = scene.createObject("BG_Musics", &sounds.transform());
  auto& musicSource = music.addComponent<engine::AudioSource>();
  musicSource.setLoop(true);
  // Neither source is given a clip here, so both are kept from playing on waking. The clips go to
  // the manager instead, and only the music source loops.
  musicSource.setPlayOnAwake(false);
  engine::GameObject& effects = scene.createObject("Other_Musics", &sounds.transform());
  auto& effectSource = effects.addComponent<engine::AudioSource>();
  effectSource.setPlayOnAwake(false);
  // volumeTargets reads these two fields: the first is steered by the music volume and the second
  // by the effects volume, so swapping them would swap what each setting controls.
  manager.BG_Musics = musicSource;
  manager.Other_Musics = effectSource;
  manager.GP_Music = assets.audio.levelMusic;
  manager.Btn_Click = assets.audio.click;
  manager.Main_Menu_Music = assets.audio.menuMusic;
  manager.CheckPointSound = assets.audio.checkpoint;
  manager.GP_MusicDifferrent = assets.audio.altMusic;

  buildAnalytics(scene);
  buildAds(scene, assets.content);
  // Comes after the sound, analytics and ad objects, so they are all in the scene when the splash
  // is added.
  scene.createObject("Splash").addComponent<game::splash>();
}

}  // namespace scenes
