/*
 * Turns the content's "ui" JSON into tables keyed by name and answers lookups from them. The read
 * step fills the tables section by section, adding a line to the caller's error list for a fault
 * it reports and carrying on, so one bad entry doesn't cost the rest. Lookups then go from the
 * specific to the general: upright tables before the usual ones, "Parent/Name" before "Name".
 * Looks and places come back as pointers into the skin's own maps, so they must not outlive it.
 */
#include "app/desktop/ui_skin.h"

#include <cstdio>

#include "app/ui_names.h"
#include "engine/game_object.h"

namespace desktop {
namespace {

bool anchorOf(const std::string& name, glm::vec2* anchor) {
  for (const app::AnchorName& a : app::kAnchors) {
    if (name != a.name) continue;
    *anchor = {a.x, a.y};
    return true;
  }
  return false;
}

// Writes the vector only when both elements are numbers, so a malformed pair leaves the caller's
// default in place.
bool vec2Of(const nlohmann::json& j, glm::vec2* v) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  *v = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

// A missing key and a value of another type both come back as an empty string, so callers treat a
// non-string as unset.
std::string stringOr(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Absent keys keep the defaults of Place. On failure *p may already hold the fields read before
// the fault, so the caller must drop it.
bool readPlace(const nlohmann::json& j, Place* p, std::string* why) {
  if (!j.is_object()) {
    *why = "expected an object";
    return false;
  }
  const std::string anchor = stringOr(j, "anchor");
  if (!anchor.empty() && !anchorOf(anchor, &p->anchor)) {
    *why = "unknown anchor '" + anchor + "'";
    return false;
  }
  if (j.contains("at") && !vec2Of(j["at"], &p->at)) {
    *why = "'at' wants [x, y]";
    return false;
  }
  if (j.contains("size") && !vec2Of(j["size"], &p->size)) {
    *why = "'size' wants [w, h]";
    return false;
  }
  return true;
}

}  // namespace

bool parseColour(const std::string& text, glm::vec4* colour) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 255 for the short form. "#ff8000" has 7 characters, so the loop reads pairs at
  // offsets 1, 3 and 5 and leaves v[3] alone; 9 characters give a fourth pair.
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    if (std::sscanf(text.c_str() + 1 + i * 2, "%2x", &v[i]) != 1) return false;
  }
  *colour = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
  return true;
}

bool UiSkin::read(const nlohmann::json& ui, std::vector<std::string>* errors) {
  // The list may already hold faults from elsewhere; comparing its size at the end makes the
  // result depend on this call's faults alone.
  const std::size_t before = errors->size();
  auto fail = [&](const std::string& where, const std::string& why) { errors->push_back("ui." + where + ": " + why); };
  if (!ui.is_object()) {
    fail("(section)", "expected an object");
    return false;
  }
  if (const auto it = ui.find("palette"); it != ui.end() && it->is_object()) {
    const std::pair<const char*, glm::vec4*> fields[] = {
        {"primary", &palette_.primary}, {"secondary", &palette_.secondary}, {"danger", &palette_.danger},
        {"ad", &palette_.ad},           {"panel", &palette_.panel},         {"card", &palette_.card},
        {"ink", &palette_.ink},         {"darkInk", &palette_.darkInk},     {"accent", &palette_.accent},
        {"plate", &palette_.plate}};
    for (const auto& [key, out] : fields) {
      const std::string value = stringOr(*it, key);
      // parseColour writes nothing when it fails, so a bad entry leaves the palette's earlier
      // colour standing.
      if (!value.empty() && !parseColour(value, out)) fail(std::string("palette.") + key, "not a #rrggbb colour");
    }
  }
  if (const auto it = ui.find("type"); it != ui.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      if (value.is_number()) types_[key] = value.get<float>();
    }
  }
  if (const auto it = ui.find("texts"); it != ui.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      if (value.is_string()) texts_[key] = value.get<std::string>();
    }
  }
  if (const auto it = ui.find("screens"); it != ui.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      if (value.is_string()) screens_[key] = value.get<std::string>();
    }
  }
  const auto upright = ui.find("upright");
  const bool hasUpright = upright != ui.end() && upright->is_object();
  if (upright != ui.end() && !hasUpright) fail("upright", "expected an object");
  const struct {
    const nlohmann::json* section;
    std::string path;
    std::map<std::string, Place>* into;
  } tables[] = {{&ui, "places", &places_},
                {&ui, "hud", &hud_},
                {hasUpright ? &*upright : nullptr, "upright.places", &uprightPlaces_},
                {hasUpright ? &*upright : nullptr, "upright.hud", &uprightHud_}};
  for (const auto& table : tables) {
    if (!table.section) continue;
    // Keeps the part after the last dot: "upright.hud" looks up "hud". Without a dot, rfind gives
    // npos, which wraps to 0 when 1 is added, so "places" stays whole.
    const auto it = table.section->find(table.path.substr(table.path.rfind('.') + 1));
    if (it == table.section->end()) continue;
    for (const auto& [key, value] : it->items()) {
      Place p;
      std::string why;
      if (!readPlace(value, &p, &why)) {
        fail(table.path + "." + key, why);
        // A faulty place is left out of the table, so lookups fall through to a more general
        // entry.
        continue;
      }
      (*table.into)[key] = p;
    }
  }
  if (const auto it = ui.find("widgets"); it != ui.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      if (!value.is_object()) {
        fail("widgets." + key, "expected an object");
        continue;
      }
      WidgetLook w;
      w.icon = stringOr(value, "icon");
      // Tells an empty caption from an absent one: "caption": "" makes a button show no text,
      // while no key lets it use its scene label.
      w.hasCaption = value.contains("caption");
      w.caption = stringOr(value, "caption");
      w.badge = stringOr(value, "badge");
      w.picture = stringOr(value, "picture");
      w.label = stringOr(value, "label");
      w.style = stringOr(value, "style");
      w.type = stringOr(value, "type");
      w.role = stringOr(value, "role");
      w.cardTitle = stringOr(value, "cardTitle");
      w.specBars = value.value("specBars", false);
      w.plate = value.value("plate", false);
      if (value.contains("card") && !vec2Of(value["card"], &w.card)) fail("widgets." + key + ".card", "wants [w, h]");
      looks_[key] = w;
    }
  }
  return errors->size() == before;
}

// Only the direct parent counts. For "Buy" under "Shop" the key "Shop/Buy" is tried first, then
// plain "Buy"; a root object goes straight to its own name.
template <class T>
const T* UiSkin::lookup(const std::map<std::string, T>& table, const engine::GameObject& object) const {
  const engine::Transform* parent = object.transform().parent();
  if (parent) {
    const auto it = table.find(parent->gameObject().name() + "/" + object.name());
    if (it != table.end()) return &it->second;
  }
  const auto it = table.find(object.name());
  return it == table.end() ? nullptr : &it->second;
}

const WidgetLook* UiSkin::look(const engine::GameObject& object) const { return lookup(looks_, object); }
const Place* UiSkin::place(const engine::GameObject& object, bool upright) const {
  // Both keys are tried in the upright table before the usual one, so an upright "Buy" wins over a
  // usual "Shop/Buy".
  const Place* turned = upright ? lookup(uprightPlaces_, object) : nullptr;
  return turned ? turned : lookup(places_, object);
}

const Place* UiSkin::hudPlace(const std::string& slot, bool upright) const {
  // The upright table comes first and is null, hence skipped, when the screen isn't upright.
  for (const auto* table : {upright ? &uprightHud_ : nullptr, &hud_}) {
    if (!table) continue;
    if (const auto it = table->find(slot); it != table->end()) return &it->second;
  }
  return nullptr;
}

std::string UiSkin::text(const std::string& key, const std::string& fallback) const {
  // The fallback serves missing keys only; a text set to an empty string is returned empty.
  const auto it = texts_.find(key);
  return it == texts_.end() ? fallback : it->second;
}

float UiSkin::typeSize(const std::string& type, float fallback) const {
  const auto it = types_.find(type);
  return it == types_.end() ? fallback : it->second;
}

std::string UiSkin::screenPicture(const std::string& scene) const {
  const auto it = screens_.find(scene);
  return it == screens_.end() ? std::string() : it->second;
}

}  // namespace desktop
