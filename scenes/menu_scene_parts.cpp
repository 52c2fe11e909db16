/*
 * Builds the parts of the menu scene around its main panels: the 3D backdrop with weather and a
 * display truck, the profile and alert panels, the ad test column and the service components. Most
 * functions create objects, add a game component and fill its public fields with the widgets just
 * made. Click handlers hold their component by reference, so that component must live as long as
 * the buttons. stopShowcaseOnInput needs the root that addShowcase returns and reaches just the
 * widgets already on the canvas, so it belongs after the code that adds them.
 */
#include "scenes/menu_scene_parts.h"

#include <functional>

#include "engine/game_object.h"
#include "engine/look/camera.h"
#include "engine/look/material.h"
#include "engine/look/mesh_renderer.h"
#include "engine/look/particle_layer.h"
#include "engine/look/render_settings.h"
#include "engine/look/texture.h"
#include "engine/scene.h"
#include "engine/runtime.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/image.h"
#include "game/ads/Testingads.h"
#include "game/menu/Main_Menu.h"
#include "game/menu/ManageAiTrailer.h"
#include "game/menu/ProfileManager.h"
#include "game/menu/Rotate_GameobjctInput.h"
#include "game/menu/RotationAround_Object.h"
#include "game/menu/ShareButton.h"
#include "game/services/AttPermissionRequest.h"
#include "game/startup/PluginManager.h"
#include "game/services/GameAnalyticsInitializer.h"
#include "game/services/IAP_Controller.h"
#include "game/services/InAppReview.h"
#include "game/services/InAppUpdate.h"
#include "game/services/MaxMediation.h"
#include "game/services/MintegralRoas.h"
#include "game/services/SpareAdsManager.h"
#include "game/ui/AlertMessage.h"
#include "scenes/land_plan.h"
#include "scenes/menu_widgets.h"
#include "scenes/world_look.h"
#include "platform/vehicle/truck_builder.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Transform;
using W = MenuWidgets;

// A display truck's origin above the floor (its wheels' rest height), and
// its wheels' radius: they stand on the floor.
constexpr float kAxleHeight = 0.88f;
constexpr float kWheelRadius = 0.5f;

// The land around the garage: a truck stop beside a road through fields,
// with the scenery and the hills the levels have.
void showcaseWorld(Transform* parent, LookLibrary& look, LandLibrary& lands) {
  // The same every time the menu opens: worked out once per launch.
  const std::shared_ptr<LandPlan> land = lands.plan("Showcase", [&look] {
    // A made-up level gives the land its road: its points run from x = -260 to x = 260 and pass
    // the garage at the origin on the negative z side, at about z = -17. The lambda holds look by
    // reference, so it must not be kept and run after this call.
    LevelContent stop;
    stop.start.at = {-260.0f, 0.0f, -16.0f};
    stop.trailerPoint.at = {-90.0f, 0.0f, -16.0f};
    stop.checkpoints = {{40.0f, 0.0f, -18.0f}, {140.0f, 0.0f, -40.0f}};
    stop.finish.at = {260.0f, 0.0f, -90.0f};
    const WorldContent& world = look.content().world;
    // The garage's platform stands on flat land too.
    return std::make_shared<LandPlan>(std::move(stop), world.terrain, world.road, 99, 99, LandPlan::Keep::Parts,
                                      std::vector<glm::vec2>{{0.0f, 0.0f}});
  });
  const LandParts parts = land->parts(look, look.content().world.scenery);
  buildGround(parent, look, *land, parts);
  buildScenery(parent, look, parts.scenery);
  // The yard: a parked trailer and cones round the truck on show.
  GameObject& trailer = GameObject::create("ParkedTrailer", parent);
  trailer.transform().setPosition({-7.0f, 0.88f, 10.0f});
  trailer.transform().setEulerAngles({0.0f, 20.0f, 0.0f});
  dressTrailer(trailer, trailerModelOf(look, 1), 9.0f, colourPaint("parked_trailer", {0.85f, 0.25f, 0.1f}, look), look);
  for (const glm::vec3 at : {glm::vec3(4, 0, -6), glm::vec3(7, 0, -4), glm::vec3(-3, 0, -7), glm::vec3(13, 0, 2)}) {
    look.place(drawn::kCone, parent, at);
  }
  look.place(drawn::kHouse, parent, {-22.0f, 0.0f, 22.0f}, 160.0f);
  look.place(drawn::kRoundTree, parent, {18.0f, 0.0f, 18.0f});
  look.place(drawn::kPine, parent, {-16.0f, 0.0f, -4.0f}, 0.0f, 1.2f);
}

// One choice list of the profile panel: a button per picture with its
// highlighter, entry 0 highlighted as every launch starts there.
template <class Entry>
std::vector<Entry> choiceRow(Transform* parent, const std::vector<std::string>& sprites,
                             const char* prefix, float y, std::function<void(int)> choose) {
  // Entry must be constructible from a button's object and its highlight, in that order. Entry i
  // sits at x = -500 + 200 * i, so entry 3 is at x = 100. With the prefix "ClickAvatar" it is
  // named ClickAvatar3 and bound as ClickAvatar:3.
  std::vector<Entry> out;
  for (int i = 0; i < static_cast<int>(sprites.size()); ++i) {
    const std::string binding = std::string(prefix) + ":" + std::to_string(i);
    // The handler copies both choose and i: the parameter is gone after the return and i changes
    // with each pass, so a reference would leave the buttons with a dead value. The empty caption
    // keeps W::button from adding a label over the picture.
    engine::Button& b = W::button(prefix + std::to_string(i), parent, "",
                                  {-500.0f + i * 200.0f, y}, [choose, i] { choose(i); }, binding);
    b.image()->setSprite(sprites[i]);
    // 20 units wider and taller than the 260 by 90 that W::button gives, so the highlight shows as
    // a rim round the button.
    GameObject& highlight = W::rect("Highlighter", &b.gameObject().transform(), {0, 0}, {280, 110});
    highlight.setActive(i == 0);
    out.push_back({b.gameObject(), highlight});
  }
  return out;
}

}  // namespace

// Works in two stages. The chassis with its paint is made on every run, because addShowcase looks
// up the child named "Chassis" and reads the material from its renderer; the model and the wheels
// follow only when somebody can see them.
void addDisplayTruck(GameObject& body, const GarageTruckContent& truck, LookLibrary& look) {
  auto paint = colourPaint(truck.object + "_Body", truck.paintColour, look);
  // The model's origin is at axle height; its tyres then stand on y = 0.
  GameObject& chassis = GameObject::create("Chassis", &body.transform());
  chassis.transform().setLocalPosition({0, kAxleHeight, 0});
  auto& stand = chassis.addComponent<engine::MeshRenderer>();  // carries the paint the showcase swaps
  stand.setSharedMaterial(paint);
  // This renderer is given no mesh here and is there just to hold the material, so it stays off.
  // The same paint is handed to the model below.
  stand.setEnabled(false);
  if (engine::Runtime::currentIsUnseen()) return;  // the paint is kept; the model and its turning tyres only show
  look.place(truck.object, &chassis.transform(), glm::vec3(0.0f), 0.0f, 1.0f, paint);
  // The wheels hang on the body, not on the raised chassis. The loop below goes through the body's
  // direct children, so another parent or a name other than "Tyre" would leave them standing
  // still.
  displayWheels(&body.transform(), look, vehicle::axlePositions(vehicle::TruckSpec{}), 1.1f, false, kWheelRadius);
  for (engine::Transform* hub : body.transform().children()) {
    // Each wheel turns about its axle (x).
    if (hub->name() == "Tyre") hub->gameObject().addComponent<game::Rotate_GameobjctInput>().rotation = {kTyreSpin, 0, 0};
  }
}

// Two ManageAiTrailer components split the work: the one on the backdrop gets the skies, particles
// and fade, the one on the display truck gets the paint jobs. The returned root must carry the
// first, as stopShowcaseOnInput fetches it from there.
GameObject& addShowcase(engine::Scene& scene, Transform* canvas, const MenuContent& content, LookLibrary& library,
                        LandLibrary& lands) {
  GameObject& backdrop = scene.createObject("Environmnt");
  Transform* b = &backdrop.transform();
  // No body moves in the menu, so the land's static colliders meet nothing.
  // Nobody watches a headless autoplay: its menu is built without the land.
  if (!engine::Runtime::currentIsUnseen()) showcaseWorld(b, library, lands);

  auto& weather = backdrop.addComponent<game::ManageAiTrailer>();
  weather.TimeToLoadScene = static_cast<float>(content.timeToLoadScene);
  const auto sky = [](const char* name, glm::vec4 colour) {
    auto m = std::make_shared<engine::Material>(name);
    m->setColor(colour);
    return m;
  };
  weather.SkyBoxSunny = sky("sky_sunny", {0.45f, 0.7f, 1.0f, 1.0f});
  weather.SkyBoxRain = sky("sky_rain", {0.4f, 0.45f, 0.5f, 1.0f});
  weather.SkyBoxSnow = sky("sky_snow", {0.85f, 0.88f, 0.92f, 1.0f});
  weather.SkyBoxEvening = sky("sky_evening", {0.9f, 0.5f, 0.3f, 1.0f});
  weather.SkyBoxNight = sky("sky_night", {0.05f, 0.05f, 0.15f, 1.0f});
  engine::RenderSettings::setSkybox(weather.SkyBoxSunny);  // a level may have left its own
  // Each effect is a child of the backdrop and starts switched off, so no weather shows until its
  // object is made active.
  const auto effect = [b](const char* name, engine::ParticleKind kind) {
    GameObject& o = GameObject::create(name, b);
    o.addComponent<engine::ParticleLayer>(kind);
    o.setActive(false);
    return engine::Ref<GameObject>(o);
  };
  weather.RainParticles = effect("RainParticles", engine::ParticleKind::Rain);
  weather.SnowParticles = effect("SnowParticles", engine::ParticleKind::Snow);
  weather.NightParticles = effect("NightParticles", engine::ParticleKind::NightGlow);
  GameObject& fade = W::panel("FadeImg", canvas, false);
  // W::panel gives its image a partly see-through dark tint; a fade has to hide the scene
  // completely, hence solid black. The panel hangs on the canvas, so switching the backdrop off
  // does not affect it.
  fade.getComponent<engine::Image>()->setColor({0, 0, 0, 1});
  weather.FadeImg = fade;

  // A truck beside the garage platform showing off the paint jobs.
  GameObject& show = GameObject::create("ShowcaseTruck", b);
  show.transform().setPosition({9, 0, 6});
  show.transform().setEulerAngles({0, -35, 0});
  // Drawn as the second garage truck, so the menu shows two kinds of truck.
  GarageTruckContent look{content.trucks.size() > 1 ? content.trucks[1].object : "Truck_Ranger", 0, "",
                          content.paintTextures.front()};
  // Here look is the truck's content, while the LookLibrary goes by the name library. The first
  // paint is the starting one, so content.paintTextures must hold at least one entry. With fewer
  // than two garage trucks the model falls back to "Truck_Ranger".
  look.paintColour = paintColour(content, look.paint);
  addDisplayTruck(show, look, library);
  auto& paint = show.addComponent<game::ManageAiTrailer>();
  paint.UseBodyTexureChnge = true;
  // Has to come after addDisplayTruck, which makes the "Chassis" child and its renderer, on an
  // unseen run too. BodyMateriel gets the material that call handed to the truck.
  const Transform* chassis = show.transform().find("Chassis");
  paint.BodyMateriel = chassis->gameObject().getComponent<engine::MeshRenderer>()->sharedMaterial();
  // Each paint name becomes a plain opaque colour, in the content's order, so index 0 is the paint
  // the truck already wears.
  for (const std::string& name : content.paintTextures) {
    paint.BodyTextures.push_back(
        engine::Texture::make(name, engine::TexturePattern::Solid,
                              glm::vec4(paintColour(content, name), 1.0f)));
  }

  // The camera is an object of the scene itself, not a child of the backdrop, so it stays active
  // when the backdrop is switched off.
  GameObject& eye = scene.createObject("Main Camera");
  eye.setTag(engine::Camera::kMainCameraTag);
  eye.addComponent<engine::Camera>();
  eye.transform().setPosition({0, 6, -16});
  auto& orbit = eye.addComponent<game::RotationAround_Object>();
  orbit.target = GameObject::create("OrbitTarget", b).transform();
  // A third of the way from the garage at the origin to the truck at (9, 0, 6), which keeps both
  // near the centre of the orbit. The camera's first position is about 18.8 units from this point,
  // close to the orbit distance of 20.
  orbit.target->setPosition({3, 1.5f, 2});
  orbit.distance = 20.0f;
  orbit.rotationSpeed = static_cast<float>(content.orbitRotationSpeed);

  backdrop.setActive(false);  // the menu switches it on as it starts
  return backdrop;
}

void addShareButton(Transform* title, const MenuContent& content) {
  // No call is passed, because the handler needs the ShareButton component, and that can only be
  // added once the button's object exists.
  engine::Button& button = W::button("Share", title, "Share", {500, -140}, nullptr, "");
  auto& share = button.gameObject().addComponent<game::ShareButton>();
  share.shareButton = button;
  share.storeAddress = content.storeAddress;
  button.onClick.addListener([&share] { share.ShareText(); }, "ShareText");
}

// Adds a further listener to each button and field, leaving their own handlers in place. Widgets
// created later are not covered, and a second call would register the handlers twice.
void stopShowcaseOnInput(GameObject& backdrop, Transform* canvas) {
  auto& weather = *backdrop.getComponent<game::ManageAiTrailer>();
  const char* binding = "ManageAiTrailer:StopMainMenu";
  GameObject& ui = canvas->gameObject();
  for (engine::Button* b : ui.getComponentsInChildren<engine::Button>(true)) {
    b->onClick.addListener([&weather] { weather.StopMainMenu(); }, binding);
  }
  for (engine::InputField* f : ui.getComponentsInChildren<engine::InputField>(true)) {
    f->onValueChanged.addListener([&weather](const std::string&) { weather.StopMainMenu(); },
                                  binding);
  }
}

void addServiceStubs(engine::Scene& scene) {
  // The platform plugins live for the whole run: kept from their creation,
  // and a later menu's copy gives way to the first (the review prompt's own
  // rule removes the copy's object).
  GameObject& services = scene.createObject("Services");
  // All the services share one object, so removing a later copy's object takes the whole set with
  // it.
  services.addComponent<game::PluginManager>();
  services.addComponent<game::GameAnalyticsInitializer>();
  services.addComponent<game::IAP_Controller>();
  services.addComponent<game::InAppReview>();
  services.addComponent<game::InAppUpdate>();
  services.addComponent<game::AttPermissionRequest>();
  services.addComponent<game::MaxMediation>();
  services.addComponent<game::MintegralRoas>();
  services.addComponent<game::SpareAdsManager>();
}

// Needs menu.Main_Menu_Panel to be set already, and at least one avatar and one flag in the
// content, since entry 0 of each is read without a fallback. The handlers refer to the
// ProfileManager on holder, so holder must not go before the canvas buttons do.
void buildProfile(GameObject& holder, game::Main_Menu& menu, Transform* canvas,
                  const MenuContent& content) {
  auto& profile = holder.addComponent<game::ProfileManager>();
  Transform* title = &menu.Main_Menu_Panel->transform();
  profile.MenuPanel = menu.Main_Menu_Panel;
  profile.MenuObj = W::rect("MenuObj", title, {-700, 380}, {200, 200});
  // The badge, like the coin box below, hangs on the canvas and not on the title panel, so hiding
  // that panel does not hide it.
  GameObject& badge = W::rect("ProfileImg", canvas, {-700, 460}, {400, 120});
  // Entry 0 matches the one choiceRow highlights at first, so the badge and the lists agree when
  // the menu opens.
  profile.MenuPlayerSelected = W::image("Avatar", &badge.transform(), content.avatars[0], {-140, 0}, {100, 100});
  profile.MenuFlagSelected = W::image("Flag", &badge.transform(), content.flags[0], {-40, 0}, {80, 60});
  profile.MenuPlayerName = W::label("MenuPlayerName", &badge.transform(), "Guest", {100, 20}, {200, 40});
  profile.MenuPlayerAge = W::label("MenuPlayerAge", &badge.transform(), "18", {100, -20}, {200, 40});
  W::button("ChangeProfile", &badge.transform(), "Edit", {260, 0},
            [&profile] { profile.ChangeNameCountry(); }, "ChangeNameCountry");
  profile.ProfileImg = badge;
  GameObject& coins = W::rect("CoinImg", canvas, {700, 460}, {300, 100});
  W::image("Coin", &coins.transform(), "coin", {-100, 0}, {80, 80});
  profile.CoinImg = coins;

  GameObject& panel = W::panel("ProfilePanel", canvas, false);
  Transform* p = &panel.transform();
  // The return type is spelled out because a lambda without it would return the field by value
  // instead of the one on the panel. The limit of 20 characters holds for the name and the age
  // alike.
  auto field = [&](const char* name, float y) -> engine::InputField& {
    auto& f = W::rect(name, p, {0, y}, {500, 70}).addComponent<engine::InputField>();
    f.setCharacterLimit(20);
    return f;
  };
  profile.PlayerName = field("PlayerName", 380);
  profile.PlayerAge = field("PlayerAge", 280);
  profile.AvatarClicked = W::image("AvatarClicked", p, content.avatars[0], {600, 330}, {160, 160});
  // Same order as the buttons made below: the index a button passes to ClickAvatar or ClickCountry
  // is the place of its picture in these lists.
  profile.AvatarSprite = content.avatars;
  profile.FlagSprite = content.flags;
  profile.avatras = choiceRow<game::ProfileManager::AvatarData>(
      p, content.avatars, "ClickAvatar", 100, [&profile](int a) { profile.ClickAvatar(a); });
  profile.country = choiceRow<game::ProfileManager::CountryData>(
      p, content.flags, "ClickCountry", -100, [&profile](int a) { profile.ClickCountry(a); });
  profile.saveAvatar = W::button("Save", p, "Save", {0, -380},
                                 [&profile] { profile.ProfileAvatarSave(); }, "ProfileAvatarSave");
  profile.ProfilePanel = panel;

  GameObject& second = W::panel("CompanyLogoPanel", canvas, false);
  W::label("Welcome", &second.transform(), "Ready to haul?", {0, 200});
  engine::Button& go = W::button("Go", &second.transform(), "Go", {200, -200},
                                 [&profile] { profile.MenuProfileDataShow(); }, "MenuProfileDataShow");
  // W::button takes a single call, so the second handler is added by hand. MenuProfileDataShow is
  // registered before LogoSave; keep that order when editing.
  go.onClick.addListener([&profile] { profile.LogoSave(); }, "LogoSave");
  W::button("Back", &second.transform(), "Back", {-200, -200}, [&profile] { profile.LogoBack(); },
            "LogoBack");
  profile.CompanyLogoPanel = second;
}

// The AlertMessage component sits on a holder that stays active, while the panel below it starts
// hidden. Hiding the panel therefore does not switch off the component that controls it.
void addAlertDialog(engine::Scene& scene, Transform* canvas) {
  GameObject& holder = scene.createObject("AlertMessage", canvas);
  auto& alert = holder.addComponent<game::AlertMessage>();
  GameObject& panel = W::panel("AlertPanel", &holder.transform(), false);
  Transform* p = &panel.transform();
  GameObject& titleBox = W::rect("TitleBox", p, {0, 260}, {800, 90});
  alert.titleBoxRect = *titleBox.getComponent<engine::RectTransform>();
  alert.titleText = W::label("Title", &titleBox.transform(), "", {0, 0}, {780, 80});
  GameObject& box = W::rect("DialogueBox", p, {0, 40}, {800, 200});
  alert.dialogueBoxRect = *box.getComponent<engine::RectTransform>();
  engine::Text& message = W::label("Message", &box.transform(), "", {0, 0}, {0, 0});
  // Anchored to all four corners with a size of zero, the text fills DialogueBox and follows it
  // when the box changes size.
  message.gameObject().getComponent<engine::RectTransform>()->setAnchors({0, 0}, {1, 1});
  alert.messageText = message;
  // The three buttons get no handler here. Each is 260 wide: Yes covers x = -330 to -70, No 70 to
  // 330 and OK -130 to 130, so the row has room for either Yes and No or OK alone.
  alert.yesButton = W::button("Yes", p, "Yes", {-200, -240}, nullptr, "");
  alert.noButton = W::button("No", p, "No", {200, -240}, nullptr, "");
  alert.okayButton = W::button("Ok", p, "OK", {0, -240}, nullptr, "");
  alert.alertPanel = panel;
  // The canvas must have a RectTransform of its own, as the result is dereferenced at once.
  alert.canvasRect = *canvas->gameObject().getComponent<engine::RectTransform>();
}

void addAdTestPanel(Transform* canvas) {
  GameObject& column = W::rect("Testingads", canvas, {820, 0}, {280, 900});
  auto& panel = column.addComponent<game::Testingads>();
  // The call is a plain function pointer, which lambdas without captures convert to, so the table
  // can be constexpr; the panel is passed in at the click.
  struct Entry {
    const char* binding;
    const char* caption;
    void (*call)(game::Testingads&);
  };
  static constexpr Entry kEntries[] = {
      {"ShowBanner_Admob:0", "Banner 0", [](game::Testingads& p) { p.ShowBanner_Admob(0); }},
      {"HideBanner_Admob:0", "Hide banner 0", [](game::Testingads& p) { p.HideBanner_Admob(0); }},
      {"DestroyBanner_Admob:0", "Drop banner 0", [](game::Testingads& p) { p.DestroyBanner_Admob(0); }},
      {"ShowInterStitial_Admob", "Interstitial", [](game::Testingads& p) { p.ShowInterStitial_Admob(); }},
      {"ShowInterStitialLoading_Admob", "Interstitial 5 s",
       [](game::Testingads& p) { p.ShowInterStitialLoading_Admob(); }},
      {"ShowRewarded_Admob", "Rewarded", [](game::Testingads& p) { p.ShowRewarded_Admob(); }},
      {"ShowRewardedLoading_Admob", "Rewarded 5 s", [](game::Testingads& p) { p.ShowRewardedLoading_Admob(); }},
      {"ShowRewardedInterstitial_Admob", "Rewarded inter.",
       [](game::Testingads& p) { p.ShowRewardedInterstitial_Admob(); }},
      {"ShowRewardedInterstitialLoading_Admob", "Rewarded inter. 5 s",
       [](game::Testingads& p) { p.ShowRewardedInterstitialLoading_Admob(); }},
  };
  // Nine buttons, 95 apart, run from y = 380 down to 380 - 8 * 95 = -380, centred in the 900-high
  // column. At 90 high they leave gaps of 5; a tenth entry would need a new start or step.
  float y = 380.0f;
  for (const Entry& e : kEntries) {
    W::button(e.binding, &column.transform(), e.caption, {0, y}, [&panel, call = e.call] { call(panel); },
              e.binding);
    y -= 95.0f;
  }
}

}  // namespace scenes
