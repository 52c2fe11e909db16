/*
 * Reads the ad section into AdsContent. Faults go to the reader's error list while reading carries
 * on with fallback values, so one pass can report several.
 */
#include "scenes/content/ads_content.h"

#include <algorithm>

#include "scenes/content/json_reader.h"

namespace scenes {

namespace {
// Only the ios identifier has a fallback; android is asked for without one.
void readUnit(const JsonReader& r, AdUnitContent& out) {
  out.android = r.string("android", true);
  out.ios = r.string("ios", std::string());
}

// The match is exact, case included: "Top" passes as a banner position and "top" does not. A
// refused value is reported with the known names, and the fallback is returned.
std::string oneOf(const JsonReader& r, const char* key, const std::vector<std::string>& names,
                  const std::string& fallback) {
  const std::string value = r.string(key, fallback);
  if (std::find(names.begin(), names.end(), value) == names.end()) {
    std::string known;
    for (const auto& n : names) known += (known.empty() ? "" : ", ") + n;
    r.failAt(key, "'" + value + "' is not one of " + known);
    return fallback;
  }
  return value;
}

// Asks for at least one unit and keeps the file's order, so an index here is the index in the
// array.
std::vector<AdUnitContent> readUnits(const JsonReader& parent, const char* key) {
  std::vector<AdUnitContent> out;
  for (const JsonReader& u : parent.array(key, 1)) {
    u.rejectUnknown({"android", "ios"});
    readUnit(u, out.emplace_back());
  }
  return out;
}
}  // namespace

AdsContent readAdsContent(const JsonReader& ads) {
  AdsContent out;
  ads.rejectUnknown({"banners", "interstitials", "rewarded", "rewardedInterstitials", "appOpen", "minRamSizeGB",
                     "testPanel"});
  // The screens use banner indices 0 to 4.
  for (const JsonReader& b : ads.array("banners", 5)) {
    b.rejectUnknown({"android", "ios", "position", "size"});
    BannerUnitContent& unit = out.banners.emplace_back();
    readUnit(b, unit);
    // The new unit still holds its struct defaults here, so a missing position reads as "Bottom"
    // and a missing size as "Banner".
    unit.position = oneOf(b, "position", kBannerPositions, unit.position);
    unit.size = oneOf(b, "size", kBannerSizes, unit.size);
  }
  out.interstitials = readUnits(ads, "interstitials");
  out.rewarded = readUnits(ads, "rewarded");
  out.rewardedInterstitials = readUnits(ads, "rewardedInterstitials");
  const JsonReader appOpen = ads.object("appOpen");
  appOpen.rejectUnknown({"android", "ios"});
  readUnit(appOpen, out.appOpen);
  out.minRamSizeGB = ads.integer("minRamSizeGB", 0, 64, out.minRamSizeGB);
  out.testPanel = ads.boolean("testPanel", out.testPanel);
  return out;
}

}  // namespace scenes
