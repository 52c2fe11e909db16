/*
 * Builds the profile of the simulated SDK from JSON laid over built-in defaults, gathering
 * problems as texts along the way. fromJson walks the tree with FieldReader, whose typed calls
 * look up one key, check it and write the target only if the value passes, so a bad field leaves
 * the others untouched. A reader remembers the keys it was asked for and reports the rest when it
 * is destroyed. loadFile adds reading and parsing, and puts the file's name before each problem.
 */
#include "platform/adsdk/profile.h"

#include <functional>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/store/durable_file.h"
#include "engine/log.h"
#include "engine/store/pref_format.h"

namespace adsdk {

using nlohmann::json;

// Indexed by the numeric value of Format, so those values must stay within 0 to kFormatCount - 1.
// Whatever is not set here keeps FormatProfile's own initial value.
std::array<FormatProfile, kFormatCount> Profile::defaultFormats() {
  std::array<FormatProfile, kFormatCount> formats{};
  FormatProfile& banner = formats[static_cast<int>(Format::Banner)];
  banner.loadLatency = {0.5, 1.5};
  banner.expirySeconds = 0.0;
  // Micros are millionths of a currency unit: 200 to 3000 is 0.0002 to 0.003 USD.
  banner.paid = {200, 3000, "USD", AdValue::Precision::Estimated, 0.0};
  FormatProfile& rewarded = formats[static_cast<int>(Format::Rewarded)];
  rewarded.watchSeconds = 15.0;
  rewarded.paid = {10000, 60000, "USD", AdValue::Precision::Estimated, 0.0};
  formats[static_cast<int>(Format::RewardedInterstitial)].watchSeconds = 10.0;
  FormatProfile& appOpen = formats[static_cast<int>(Format::AppOpen)];
  appOpen.watchSeconds = 4.0;
  appOpen.expirySeconds = 4 * 3600.0;
  return formats;
}

namespace {

// Reads one JSON object field by field, keeping the default of any field
// that is missing or wrong and noting each wrong one with its path.
class FieldReader {
 public:
  // Keeps references to the object and the problem list, so both must outlive the reader. A
  // non-object is noted once here; later lookups find nothing and the defaults stand.
  FieldReader(const json& object, std::string path, std::vector<std::string>& problems)
      : object_(object), path_(std::move(path)), problems_(problems) {
    if (!object_.is_object()) problem(path_, "must be an object");
  }
  // Every supported key must have been looked up by now, or it is reported as unknown. A misspelt
  // "sede" at the top level gives "$.sede is not a known setting".
  ~FieldReader() {
    if (!object_.is_object()) return;
    for (const auto& [key, value] : object_.items()) {
      if (!known_.count(key)) problem(path_ + "." + key, "is not a known setting");
    }
  }

  void number(const char* key, double& out, double lo, double hi) {
    if (const json* v = find(key)) {
      if (!v->is_number()) return problem(at(key), "must be a number");
      const double d = v->get<double>();
      // Both bounds are allowed values, so a rate may be exactly 0 or 1.
      if (d < lo || d > hi) {
        return problem(at(key), "must be between " + fmt(lo) + " and " + fmt(hi));
      }
      out = d;
    }
  }
  void rate(const char* key, double& out) { number(key, out, 0.0, 1.0); }
  void seconds(const char* key, double& out) { number(key, out, 0.0, 1e7); }
  void integer(const char* key, std::int64_t& out, std::int64_t lo,
               std::int64_t hi = std::numeric_limits<std::int64_t>::max()) {
    if (const json* v = find(key)) {
      // True for signed and unsigned storage alike. 5.0 is held as a floating-point number and
      // refused, as is a whole number too large for 64 bits.
      if (!v->is_number_integer()) return problem(at(key), "must be a whole number");
      // Past 2^63 - 1 the value would wrap to a negative one.
      if (v->is_number_unsigned() &&
          v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return problem(at(key), "must be at most " + std::to_string(hi));
      }
      const auto n = v->get<std::int64_t>();
      if (n < lo) return problem(at(key), "must be at least " + std::to_string(lo));
      if (n > hi) return problem(at(key), "must be at most " + std::to_string(hi));
      out = n;
    }
  }
  void integer(const char* key, int& out) {
    // Starts from the current value, so a missing or refused field writes the same number back.
    // The limits of a million either way keep the narrowing cast exact.
    std::int64_t wide = out;
    integer(key, wide, -1000000, 1000000);
    out = static_cast<int>(wide);
  }
  void flag(const char* key, bool& out) {
    if (const json* v = find(key)) {
      if (!v->is_boolean()) return problem(at(key), "must be true or false");
      out = v->get<bool>();
    }
  }
  void text(const char* key, std::string& out) {
    if (const json* v = find(key)) {
      if (!v->is_string()) return problem(at(key), "must be a text");
      out = v->get<std::string>();
    }
  }
  // Either one number or [min, max].
  void range(const char* key, Range& out) {
    if (const json* v = find(key)) {
      // A lone 2 becomes {2, 2}, a fixed value, and [0.5, 1.5] is taken as it stands. [1.5, 0.5]
      // fails both tests and keeps the default. The size is tested before the elements are
      // indexed.
      if (v->is_number() && v->get<double>() >= 0.0) {
        out = {v->get<double>(), v->get<double>()};
      } else if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number() &&
                 (*v)[0].get<double>() >= 0.0 && (*v)[0].get<double>() <= (*v)[1].get<double>()) {
        out = {(*v)[0].get<double>(), (*v)[1].get<double>()};
      } else {
        problem(at(key), "must be seconds or [min, max] with 0 <= min <= max");
      }
    }
  }
  // A nested object read by `readNested`.
  void object(const char* key, const std::function<void(FieldReader&)>& readNested) {
    if (const json* v = find(key)) {
      // Built even for a value that is no object, because its constructor is what reports that.
      // Unknown nested keys are reported as it leaves this block.
      FieldReader nested(*v, at(key), problems_);
      if (v->is_object()) readNested(nested);
    }
  }
  const json* find(const char* key) {
    // Marked even when the key is absent or its value turns out wrong, so a bad value is not also
    // called unknown.
    known_[key] = true;
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  std::string at(const char* key) const { return path_ + "." + key; }
  void problem(const std::string& where, const std::string& what) {
    // A key from the file may hold a newline or a terminal escape.
    problems_.push_back(engine::escapeForReport(where + " " + what));
  }

 private:
  static std::string fmt(double d) {
    // to_string gives six decimals: 1 becomes "1.000000", then "1." and finally "1". The trimming
    // stops at the point, so the zeros of 10000000 survive.
    std::string s = std::to_string(d);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }

  const json& object_;
  std::string path_;
  std::vector<std::string>& problems_;
  std::map<std::string, bool> known_;
};

void readPaid(FieldReader& r, PaidProfile& paid) {
  r.integer("minMicros", paid.minMicros, 0);
  r.integer("maxMicros", paid.maxMicros, 0);
  // Each bound passed on its own, but one may come from the file and the other from the defaults.
  // With a default range of 200 to 3000 and only minMicros given as 5000, the problem is noted and
  // the maximum rises to 5000.
  if (paid.maxMicros < paid.minMicros) {
    r.problem(r.at("maxMicros"), "must not be below minMicros");
    paid.maxMicros = paid.minMicros;
  }
  r.text("currency", paid.currency);
  // Seeded with the current name, so a missing or non-text value still matches in the loop and
  // brings no second complaint.
  std::string precision = toString(paid.precision);
  r.text("precision", precision);
  bool found = false;
  for (auto p : {AdValue::Precision::Unknown, AdValue::Precision::Estimated,
                 AdValue::Precision::PublisherProvided, AdValue::Precision::Precise}) {
    if (precision == toString(p)) paid.precision = p, found = true;
  }
  if (!found) r.problem(r.at("precision"), "must be Unknown, Estimated, PublisherProvided or Precise");
  r.rate("missingRate", paid.missingRate);
}

// May run twice on the same profile, for "all" and then for the format's own entry. Fields left
// out keep what the earlier pass set.
void readFormat(FieldReader& r, FormatProfile& f) {
  r.rate("fillRate", f.fillRate);
  r.range("loadLatency", f.loadLatency);
  r.rate("loadErrorRate", f.loadErrorRate);
  r.integer("loadErrorCode", f.loadErrorCode);
  r.text("loadErrorMessage", f.loadErrorMessage);
  r.rate("failToOpenRate", f.failToOpenRate);
  r.integer("showErrorCode", f.showErrorCode);
  r.text("showErrorMessage", f.showErrorMessage);
  r.seconds("watchSeconds", f.watchSeconds);
  r.rate("watchToEndRate", f.watchToEndRate);
  r.seconds("earlyCloseSeconds", f.earlyCloseSeconds);
  r.rate("clickRate", f.clickRate);
  r.seconds("expirySeconds", f.expirySeconds);
  r.seconds("collapsedAfterSeconds", f.collapsedAfterSeconds);
  r.object("paid", [&](FieldReader& p) { readPaid(p, f.paid); });
  r.object("reward", [&](FieldReader& w) {
    w.text("type", f.reward.type);
    w.number("amount", f.reward.amount, 0.0, 1e9);
  });
}

}  // namespace

Profile Profile::fromJson(const json& root, std::vector<std::string>& problems) {
  Profile profile;
  FieldReader r(root, "$", problems);
  if (!root.is_object()) return profile;
  // Read through a signed copy because integer takes one. The lower bound of 0 lets a seed from
  // the file survive the cast back.
  std::int64_t seed = static_cast<std::int64_t>(profile.seed);
  r.integer("seed", seed, 0);
  profile.seed = static_cast<std::uint64_t>(seed);
  r.object("initialization", [&](FieldReader& i) {
    i.flag("fails", profile.initialization.fails);
    i.range("latency", profile.initialization.latency);
  });
  r.object("consent", [&](FieldReader& c) {
    ConsentProfile& consent = profile.consent;
    c.flag("required", consent.required);
    c.flag("userAccepts", consent.userAccepts);
    c.range("latency", consent.latency);
    c.seconds("formSeconds", consent.formSeconds);
    c.text("updateError", consent.updateError);
    c.text("formError", consent.formError);
  });
  r.object("formats", [&](FieldReader& fs) {
    // "all" applies to every format first; a format's own entry then wins.
    if (const json* all = fs.find("all")) {
      for (int i = 0; i < kFormatCount; ++i) {
        // Declared before the reader, whose destructor may still add to it.
        std::vector<std::string> repeated;  // each problem is reported once
        FieldReader reader(*all, fs.at("all"), i == 0 ? problems : repeated);
        if (all->is_object()) readFormat(reader, profile.formats[i]);
      }
    }
    for (int i = 0; i < kFormatCount; ++i) {
      const auto format = static_cast<Format>(i);
      fs.object(toString(format), [&](FieldReader& one) { readFormat(one, profile.format(format)); });
    }
  });
  return profile;
}

Profile Profile::loadFile(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const std::string name = "ad profile " + file.string();
  const engine::FileRead read = engine::readWholeFile(file);
  // A file that cannot be read or parsed gives a default Profile plus one problem, so the caller
  // always has something to run with.
  if (read.status != engine::FileRead::Status::Ok) {
    problems.push_back(name + " cannot be read (" +
                       (read.status == engine::FileRead::Status::Missing ? "missing" : read.error) + ")");
    return {};
  }
  const json root = json::parse(read.bytes, nullptr, false);
  if (root.is_discarded()) {
    problems.push_back(name + " is not valid JSON");
    return {};
  }
  // Kept apart from the caller's list, which may already hold entries that must not get this
  // file's name.
  std::vector<std::string> found;
  Profile profile = fromJson(root, found);
  for (const auto& p : found) problems.push_back(name + ": " + p);
  return profile;
}

// For callers that do not handle problems themselves: each goes to the log as an error, and the
// profile is returned regardless.
Profile Profile::loadFile(const std::filesystem::path& file) {
  std::vector<std::string> problems;
  Profile profile = loadFile(file, problems);
  for (const auto& p : problems) engine::Log::error(p);
  return profile;
}

}  // namespace adsdk
