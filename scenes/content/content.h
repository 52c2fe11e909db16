#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "scenes/content/ads_content.h"
#include "scenes/content/gameplay_content.h"
#include "scenes/content/look_content.h"
#include "scenes/content/menu_content.h"

namespace scenes {

// How the ads behave, as the ad manager's switches; a policy the file leaves
// out keeps the default here.
struct AdPolicies {
  bool useRemoteConfig = false;
  bool stopShowingAdsOnLowEndDevices = false;
  bool hideBannerWhenShowingFullScreenAd = false;
  bool hideTopBannersWhenShowingAppOpen = false;
  bool canShowAppOpen = true;
  bool canShowAppOpenAtStartup = true;
  bool operator==(const AdPolicies&) const = default;
};

// Designer switches of the whole game.
struct ContentFlags {
  bool testMode = true;   // ad units use the ad service's test identifiers
  bool debugMode = false; // ad and analytics diagnostics in the log
  bool levelLock = true;
  bool vehicleLock = true;
  AdPolicies adPolicies;
  // Simulated device memory; 0 keeps the device's own.
  int deviceMemoryMb = 0;
  bool operator==(const ContentFlags&) const = default;
};

// A short tune: notes played one after another on a simple waveform.
struct ToneClip {
  std::string wave = "square";  // square, triangle, sine, noise
  double tempo = 120.0;         // beats per minute
  double volume = 0.5;
  bool loop = false;
  struct Note {
    double frequency = 0.0;  // 0 is a rest
    double beats = 1.0;
    bool operator==(const Note&) const = default;
  };
  std::vector<Note> notes;
  bool operator==(const ToneClip&) const = default;
};

struct AudioContent {
  int sampleRate = 22050;
  ToneClip menuMusic, levelMusic, click, checkpoint, typing;
  std::vector<ToneClip> altMusic;  // the alternative level tracks, in order
  std::vector<ToneClip> horns;
  bool operator==(const AudioContent&) const = default;
};

// The "ui" section. Read from the packed form (unpackContent) it is kept as
// its text and parsed when first read, so a launch that draws nothing never
// parses it; copies share the one parse.
class UiSection {
 public:
  UiSection() = default;
  // A section already parsed; none when null.
  UiSection(std::shared_ptr<const nlohmann::json> parsed);  // NOLINT(google-explicit-constructor)
  // A section's JSON text, parsed when first read; a text that does not
  // parse reads as an empty object.
  static UiSection ofText(std::string text);
  explicit operator bool() const { return state_ != nullptr; }
  // The section, parsed; null when there is none.
  const nlohmann::json* get() const;
  const nlohmann::json& operator*() const { return *get(); }
  const nlohmann::json* operator->() const { return get(); }

 private:
  struct State {
    std::string text;
    std::shared_ptr<const nlohmann::json> parsed;
  };
  std::shared_ptr<State> state_;
};

// Everything in content/game.json, read and checked.
struct GameContent {
  ContentFlags flags;
  AudioContent audio;
  AdsContent ads;
  GameplayContent gameplay;
  MenuContent menu;
  LookContent look;
  // The "ui" section, read by the desktop front end's skin (the headless
  // runner draws nothing); absent when the file has none.
  UiSection ui;
};

struct ContentLoadResult {
  std::optional<GameContent> content;
  std::vector<std::string> errors;  // one line each, with the JSON path
};

// A content file known when the game was built: its bytes, and the content
// they read to, packed (`packContent`).
struct KnownContent {
  std::string_view text;
  std::string_view packed;  // empty: none
};

// Reads and validates a content file; any error leaves `content` empty.
// `text`, when given, receives the bytes read. A file that is `known`'s text
// byte for byte is read from its packed form, the very content its text
// reads to, at a small share of the cost.
ContentLoadResult loadContent(const std::filesystem::path& file, std::string* text = nullptr,
                              const KnownContent* known = nullptr);
ContentLoadResult parseContent(const std::string& text);

// The content `text` reads to, packed for a KnownContent; empty when it does
// not read cleanly, when a model is drawn from a file, or when the packed form
// would not read back to the very same content.
std::string packContent(const std::string& text);

// The content file shipped with the game.
std::filesystem::path defaultContentFile();
// The UI's pictures, one PNG each, named by file name without ".png"; the
// content names them whichever content file is read.
std::filesystem::path pictureFolder();

}  // namespace scenes
