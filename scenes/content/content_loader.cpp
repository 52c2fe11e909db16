/*
 * Turns a content file's bytes into checked GameContent or a list of errors. loadContent reads the
 * file and uses the packed form when the bytes match the known text; otherwise parseContent goes
 * through the JSON section by section. The section readers add to one shared error list and carry
 * on, so a single pass can report several faults, and content is handed out only if that list
 * stays empty. The ui section is kept as JSON in UiSection, which can also hold it as text until
 * the first read.
 */
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "scenes/content/content.h"
#include "scenes/content/content_names.h"
#include "scenes/content/content_pack.h"
#include "scenes/content/json_reader.h"

namespace scenes {

namespace {

// A file has to carry exactly this number; neither older nor newer ones are accepted.
constexpr int kContentVersion = 1;

// "C4", "F#3", "Bb5" → Hz (A4 = 440). Returns nullopt for a bad name.
std::optional<double> noteFrequency(const std::string& name) {
  // Semitones above C, indexed by letter from A, because the octave number changes at C.
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitones[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // The length test comes first and also ends names like "C#", where i already stands at the end
  // and no octave digit is left.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  const int octave = name[i] - '0';
  // C4 gives 0 + 0 - 9 = -9, about 261.6 Hz. A flat may step below its octave: Cb4 gives -10, the
  // same pitch as B3.
  const int fromA4 = (octave - 4) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// "C4:1 E4:0.5 R:1" — a note or R (rest), a colon and its length in beats.
std::vector<ToneClip::Note> parseNotes(const JsonReader& clip) {
  std::vector<ToneClip::Note> notes;
  std::istringstream in(clip.string("notes"));
  std::string token;
  while (in >> token) {
    const auto colon = token.find(':');
    // Without a colon this takes the whole token, and `ok` below is already false.
    const std::string name = token.substr(0, colon);
    double beats = 0.0;
    bool ok = colon != std::string::npos;
    if (ok) {
      try {
        std::size_t used = 0;
        beats = std::stod(token.substr(colon + 1), &used);
        // stod stops at the first character it can't use, so the count must cover the rest of the
        // token: "C4:1x" uses one of two characters and is refused. The range also turns away
        // zero, negative, infinite and NaN lengths.
        ok = used == token.size() - colon - 1 && beats > 0.0 && beats <= 64.0;
      } catch (const std::exception&) {
        // stod throws when there is no number at all or it doesn't fit a double.
        ok = false;
      }
    }
    // A rest is frequency 0, which synthesize renders as silence.
    const auto frequency = name == "R" ? std::optional<double>(0.0) : noteFrequency(name);
    if (!ok || !frequency) {
      clip.failAt("notes", "bad note '" + token + "' (expected like C4:1, F#3:0.5 or R:1)");
      // Goes on to the next token, so one run reports the other bad notes too.
      continue;
    }
    notes.push_back({*frequency, beats});
  }
  // Also follows the single complaints when no note was good. A clip that is not an object gets no
  // such line.
  if (notes.empty() && clip.node().is_object()) clip.failAt("notes", "no notes");
  return notes;
}

ToneClip readClip(const JsonReader& clip) {
  ToneClip out;
  clip.rejectUnknown({"wave", "tempo", "volume", "loop", "notes"});
  out.wave = clip.string("wave", out.wave);
  if (out.wave != "square" && out.wave != "triangle" && out.wave != "sine" &&
      out.wave != "noise") {
    // The bad name stays in `out`, which does no harm to the game: the error just added keeps
    // parseContent from returning the content.
    clip.failAt("wave", "'" + out.wave + "' is not one of square, triangle, sine, noise");
  }
  // The limits keep a beat, 60 / tempo in synthesize, between 0.1 and 3 seconds.
  out.tempo = clip.number("tempo", 20.0, 600.0, out.tempo);
  out.volume = clip.number("volume", 0.0, 1.0, out.volume);
  out.loop = clip.boolean("loop", out.loop);
  out.notes = parseNotes(clip);
  return out;
}

std::vector<ToneClip> readClips(const JsonReader& parent, const char* key, std::size_t minSize) {
  std::vector<ToneClip> out;
  for (const JsonReader& c : parent.array(key, minSize)) out.push_back(readClip(c));
  return out;
}

// The four switches are asked for without a fallback, while adPolicies may be left out whole or
// key by key, and the struct's defaults then stand.
ContentFlags readFlags(const JsonReader& f) {
  ContentFlags out;
  f.rejectUnknown({"testMode", "debugMode", "levelLock", "vehicleLock", "adPolicies",
                   "deviceMemoryMb"});
  out.testMode = f.boolean("testMode");
  out.debugMode = f.boolean("debugMode");
  out.levelLock = f.boolean("levelLock");
  out.vehicleLock = f.boolean("vehicleLock");
  out.deviceMemoryMb = f.integer("deviceMemoryMb", 0, 1 << 20, 0);
  if (f.has("adPolicies")) {
    const JsonReader p = f.object("adPolicies");
    AdPolicies& a = out.adPolicies;
    p.rejectUnknown({"UseRemoteConfig", "StopShowingAdsOnLowEndDevices", "HideBannerWhenShowingFullScreenAd",
                     "HideTopBannersWhenShowingAppOpen", "CanShowAppOpen", "CanShowAppOpenAtStartup"});
    a.useRemoteConfig = p.boolean("UseRemoteConfig", a.useRemoteConfig);
    a.stopShowingAdsOnLowEndDevices = p.boolean("StopShowingAdsOnLowEndDevices", a.stopShowingAdsOnLowEndDevices);
    a.hideBannerWhenShowingFullScreenAd =
        p.boolean("HideBannerWhenShowingFullScreenAd", a.hideBannerWhenShowingFullScreenAd);
    a.hideTopBannersWhenShowingAppOpen = p.boolean("HideTopBannersWhenShowingAppOpen", a.hideTopBannersWhenShowingAppOpen);
    a.canShowAppOpen = p.boolean("CanShowAppOpen", a.canShowAppOpen);
    a.canShowAppOpenAtStartup = p.boolean("CanShowAppOpenAtStartup", a.canShowAppOpenAtStartup);
  }
  return out;
}

AudioContent readAudio(const JsonReader& a) {
  AudioContent out;
  a.rejectUnknown({"sampleRate", "menuMusic", "levelMusic", "altMusic", "click", "checkpoint",
                   "horns", "typing"});
  out.sampleRate = a.integer("sampleRate", 8000, 48000, out.sampleRate);
  out.menuMusic = readClip(a.object("menuMusic"));
  out.levelMusic = readClip(a.object("levelMusic"));
  out.click = readClip(a.object("click"));
  out.checkpoint = readClip(a.object("checkpoint"));
  out.typing = readClip(a.object("typing"));
  // At least one alternative track and one horn are asked for; their order in the file becomes
  // their index in the game's clips.
  out.altMusic = readClips(a, "altMusic", 1);
  out.horns = readClips(a, "horns", 1);
  return out;
}

}  // namespace

ContentLoadResult parseContent(const std::string& text) {
  ContentLoadResult result;
  std::string error;
  std::optional<nlohmann::json> parsed = parseJson(text, error);
  if (!parsed) {
    result.errors.push_back(error);
    return result;
  }
  nlohmann::json doc = std::move(*parsed);
  if (!doc.is_object()) {
    result.errors.push_back("(top): expected an object");
    return result;
  }
  JsonReader top(doc, "", result.errors);
  const int version = top.integer("version", 0, 1 << 20);
  // Checked only while the error list is empty, so a version that could not be read is not
  // reported a second time as a mismatch.
  if (top.has("version") && version != kContentVersion && result.errors.empty()) {
    top.failAt("version", "this game reads version " + std::to_string(kContentVersion) +
                              ", found " + std::to_string(version));
  }
  GameContent content;
  content.flags = readFlags(top.object("flags"));
  content.audio = readAudio(top.object("audio"));
  content.ads = readAdsContent(top.object("ads"));
  // Gameplay and look may be missing and then keep their defaults; flags, audio, ads and menu are
  // read without asking whether they exist.
  if (top.has("gameplay")) content.gameplay = readGameplay(top.object("gameplay"));
  content.menu = readMenuContent(top.object("menu"));
  if (top.has("look")) content.look = readLook(top.object("look"));
  // Names across sections are judged once each section read cleanly.
  if (result.errors.empty()) checkContentNames(top, content);
  if (!result.errors.empty()) return result;
  // Read last, so the section moves out of the document rather than copied.
  if (const auto ui = doc.find("ui"); ui != doc.end()) {
    // Has to follow checkContentNames, which is given the reader over this same document. The
    // pointer converts to a UiSection that counts as parsed already.
    content.ui = std::make_shared<const nlohmann::json>(std::move(*ui));
  }
  result.content = std::move(content);
  return result;
}

// A null pointer leaves state_ unset, so the section tests false instead of reading as an empty
// object.
UiSection::UiSection(std::shared_ptr<const nlohmann::json> parsed) {
  if (parsed) state_ = std::make_shared<State>(State{std::string(), std::move(parsed)});
}

// The result tests true whatever the text holds, since nothing is parsed here.
UiSection UiSection::ofText(std::string text) {
  UiSection ui;
  ui.state_ = std::make_shared<State>(State{std::move(text), nullptr});
  return ui;
}

// Const, yet the first call writes to the state that copies share, so it has to finish before
// another thread reads the section or a copy. The pointer stays valid while one of them still
// holds the state.
const nlohmann::json* UiSection::get() const {
  if (!state_) return nullptr;
  if (!state_->parsed) {
    // With exceptions turned off, a bad text comes back as a discarded value, which the next line
    // replaces.
    nlohmann::json parsed = nlohmann::json::parse(state_->text, nullptr, false);
    if (parsed.is_discarded()) parsed = nlohmann::json::object();
    state_->parsed = std::make_shared<const nlohmann::json>(std::move(parsed));
    // From here on the parsed form is the one that is read, so the text is dropped.
    state_->text = std::string();
  }
  return state_->parsed.get();
}

ContentLoadResult loadContent(const std::filesystem::path& file, std::string* text, const KnownContent* known) {
  std::ifstream in(file, std::ios::binary);
  // On some platforms a directory opens as a stream without an error, so it is tested for by name.
  if (!in || std::filesystem::is_directory(file)) {
    return {std::nullopt, {file.string() + ": cannot be read"}};
  }
  std::ostringstream read;
  read << in.rdbuf();
  std::string bytes = std::move(read).str();
  std::optional<GameContent> unpacked;
  // One changed byte is enough to send the file to the full parser, as is a packed form that
  // unpackContent gives nothing for.
  if (known && !known->packed.empty() && known->text == bytes) unpacked = unpackContent(known->packed);
  ContentLoadResult result = unpacked ? ContentLoadResult{std::move(unpacked), {}} : parseContent(bytes);
  // Moves the bytes out, so it comes after the comparison and the parse. When the file can't be
  // read, `text` is left as it was.
  if (text) *text = std::move(bytes);
  for (auto& line : result.errors) line = file.filename().string() + ": " + line;
  return result;
}

std::filesystem::path defaultContentFile() {
  // The folder comes from a macro, so it is fixed when the game is built.
  return std::filesystem::path(TUMBLO_CONTENT_DIR) / "game.json";
}

}  // namespace scenes
