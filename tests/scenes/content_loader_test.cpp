/*
 * Feeds the content loader the shipped file and many damaged versions of it, and checks that each
 * fault gives no content and exactly one error that names its place. Most cases edit the parsed
 * document and dump it back to text; those that JSON values cannot express, such as overflowing
 * numbers or a raw control byte, edit the text itself. Because the shipped file is the base for
 * nearly all of them, a change to its entries or even its spacing can break cases here. The
 * expected strings fix the wording of the reports as well as their paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "scenes/content/content.h"

namespace {

// Reads the bytes unchanged, spacing included, which the cases that search the text for a piece
// depend on. A file that cannot be opened gives an empty string.
std::string shippedText() {
  std::ifstream in(scenes::defaultContentFile());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ContentLoaderTest, ShippedContentLoadsWithEveryClip) {
  const auto result = scenes::loadContent(scenes::defaultContentFile());
  // On failure the first error is printed; the check for an empty list is there because front() on
  // an empty vector is undefined.
  ASSERT_TRUE(result.content) << (result.errors.empty() ? "" : result.errors.front());
  const auto& audio = result.content->audio;
  EXPECT_EQ(audio.altMusic.size(), 3u);
  EXPECT_EQ(audio.horns.size(), 2u);
  EXPECT_FALSE(audio.click.notes.empty());
  EXPECT_NEAR(audio.menuMusic.notes.front().frequency, 261.63, 0.01);  // C4
}

// One fault and the report it must give. The edits are plain function pointers, which works
// because the lambdas in the table capture nothing.
struct BadCase {
  const char* name;
  // Applied to the shipped document, so each case breaks exactly one thing.
  void (*edit)(nlohmann::json&);
  // Looked for anywhere in the report, so an entry may stop early, for example before the limits
  // of a range.
  const char* expected;
};

// Paths count from 0 while the gears in the messages count from 1: putting 12.0 in ratios[3] is
// reported as gear 4 not being higher than gear 3. When adding a case, choose an edit that breaks
// a single rule, as a second report fails the test.
const BadCase kBadCases[] = {
    {"missing flag", [](nlohmann::json& j) { j["flags"].erase("levelLock"); },
     "flags.levelLock: missing"},
    {"flag of wrong type", [](nlohmann::json& j) { j["flags"]["testMode"] = "yes"; },
     "flags.testMode: expected true or false, found a string"},
    {"unknown key", [](nlohmann::json& j) { j["flags"]["levelLok"] = true; },
     "flags.levelLok: unknown key"},
    {"model part of no material", [](nlohmann::json& j) { j["look"]["models"]["cone"]["parts"][0]["material"] = "jelly"; },
     "look.models.cone.parts[0].material: no material 'jelly' in look.materials"},
    {"model part of no shape", [](nlohmann::json& j) { j["look"]["models"]["cone"]["parts"][0]["shape"] = "blob"; },
     "look.models.cone.parts[0].shape: expected box, rounded, cylinder, sphere, extrude or lathe, found 'blob'"},
    {"scenery of no model", [](nlohmann::json& j) { j["look"]["world"]["scenery"][0]["model"] = "ghost"; },
     "look.world.scenery[0].model: no model 'ghost'"},
    {"lathe without a profile", [](nlohmann::json& j) { j["look"]["models"]["cone"]["parts"][1].erase("profile"); },
     "look.models.cone.parts[1].profile: needs at least 2 points"},
    {"bad note", [](nlohmann::json& j) { j["audio"]["altMusic"][1]["notes"] = "C4:1 H9:1"; },
     "audio.altMusic[1].notes: bad note 'H9:1'"},
    {"volume out of range", [](nlohmann::json& j) { j["audio"]["click"]["volume"] = 3; },
     "audio.click.volume: 3 is outside the range 0.0..1.0"},
    {"empty track list", [](nlohmann::json& j) { j["audio"]["altMusic"] = nlohmann::json::array(); },
     "audio.altMusic: expected at least 1 entries, found 0"},
    {"section not an object", [](nlohmann::json& j) { j["audio"] = 5; },
     "audio: expected an object, found a number"},
    {"wrong version", [](nlohmann::json& j) { j["version"] = 2; },
     "version: this game reads version 1, found 2"},
    {"memory override negative", [](nlohmann::json& j) { j["flags"]["deviceMemoryMb"] = -1; },
     "flags.deviceMemoryMb: -1 is outside 0..1048576"},
    {"truck without an engine", [](nlohmann::json& j) { j["gameplay"]["trucks"][1].erase("engine"); },
     "gameplay.trucks[1].engine: missing"},
    {"gear ratio not a number", [](nlohmann::json& j) { j["gameplay"]["trucks"][0]["gearbox"]["ratios"][2] = "low"; },
     "gameplay.trucks[0].gearbox.ratios[2]: expected a number, found a string"},
    {"gears out of order", [](nlohmann::json& j) { j["gameplay"]["trucks"][2]["gearbox"]["ratios"][3] = 12.0; },
     "gameplay.trucks[2].gearbox.ratios: gear 4 is not higher than gear 3"},
    {"top gear short of the top speed", [](nlohmann::json& j) { j["gameplay"]["trucks"][3]["gearbox"]["finalDrive"] = 9.0; },
     "gameplay.trucks[3].gearbox.ratios: the top gear reaches only 44.0 km/h at the governor, below topSpeed 90.0 km/h"},
    {"governor below the torque plateau", [](nlohmann::json& j) { j["gameplay"]["trucks"][0]["engine"]["governedRpm"] = 1200; },
     "gameplay.trucks[0].engine: revolutions must rise"},
    {"trailer mass out of range", [](nlohmann::json& j) { j["gameplay"]["levels"][0]["trailer"]["mass"] = 0; },
     "gameplay.levels[0].trailer.mass: 0 is outside the range"},
    {"trailer damper out of range", [](nlohmann::json& j) { j["gameplay"]["trailers"]["standard"]["suspension"]["damper"] = -1; },
     "gameplay.trailers.standard.suspension.damper: -1 is outside the range"},
    {"trailer without its drag", [](nlohmann::json& j) { j["gameplay"]["trailers"]["standard"].erase("dragArea"); },
     "gameplay.trailers.standard.dragArea: missing"},
    {"trailer rolling far too hard", [](nlohmann::json& j) { j["gameplay"]["trailers"]["standard"]["rollingCoefficient"] = 0.5; },
     "gameplay.trailers.standard.rollingCoefficient: 0.5 is outside the range"},
    {"trailer brakes out of range", [](nlohmann::json& j) { j["gameplay"]["trailers"]["standard"]["brakeTorque"] = 0; },
     "gameplay.trailers.standard.brakeTorque: 0 is outside the range"},
    {"no kinds of trailer", [](nlohmann::json& j) { j["gameplay"]["trailers"] = nlohmann::json::object(); },
     "gameplay.trailers: expected at least one kind of trailer"},
    {"a level's trailer of no kind and no standard one",
     [](nlohmann::json& j) {
       // Copied before the original is erased, so a valid kind of trailer remains and the list is
       // not empty, which would be a different error.
       j["gameplay"]["trailers"]["box"] = j["gameplay"]["trailers"]["standard"];
       j["gameplay"]["trailers"].erase("standard");
       // Every level is first pointed at the kind that still exists. Level 3 then loses its name
       // and would fall back to 'standard', which is gone, so it alone is at fault.
       for (auto& l : j["gameplay"]["levels"]) l["trailer"]["kind"] = "box";
       j["gameplay"]["levels"][3]["trailer"].erase("kind");
     },
     "gameplay.levels[3].trailer: names no kind, and no trailer 'standard' in gameplay.trailers; nearest: 'box'"},
    {"truck of a parachute's drag", [](nlohmann::json& j) { j["gameplay"]["trucks"][2]["dragArea"] = 40; },
     "gameplay.trucks[2].dragArea: 40 is outside the range"},
    {"truck without rolling resistance", [](nlohmann::json& j) { j["gameplay"]["trucks"][1].erase("rollingCoefficient"); },
     "gameplay.trucks[1].rollingCoefficient: missing"},
    {"crate of no weight", [](nlohmann::json& j) { j["gameplay"]["prop"]["mass"] = 0; },
     "gameplay.prop.mass: 0 is outside the range"},
    {"flat crate", [](nlohmann::json& j) { j["gameplay"]["prop"]["size"] = {1.2, 0, 1.2}; },
     "gameplay.prop.size: every side must be longer than 0"},
    {"instructions typed too slowly", [](nlohmann::json& j) { j["gameplay"]["instructionLetterSeconds"] = 5; },
     "gameplay.instructionLetterSeconds: 5 is outside the range"},
    {"unknown ad policy", [](nlohmann::json& j) { j["flags"]["adPolicies"]["CanShowAppOpn"] = true; },
     "flags.adPolicies.CanShowAppOpn: unknown key"},
    {"suspension spring out of range", [](nlohmann::json& j) { j["gameplay"]["trucks"][0]["suspension"]["spring"] = 0; },
     "gameplay.trucks[0].suspension.spring: 0 is outside the range"},
    {"trigger without depth", [](nlohmann::json& j) { j["gameplay"]["triggers"]["checkpoint"] = {12, 5, 0}; },
     "gameplay.triggers.checkpoint: every side must be longer than 0"},
    {"triggers missing", [](nlohmann::json& j) { j["gameplay"].erase("triggers"); },
     "gameplay.triggers: missing"},
    {"truck paint not in the palette", [](nlohmann::json& j) { j["menu"]["trucks"][1]["paint"] = "paint_pink"; },
     "menu.trucks[1].paint: no paint 'paint_pink' in menu.paints"},
    {"showcase paint not in the palette", [](nlohmann::json& j) { j["menu"]["paintTextures"][0] = "chrome"; },
     "menu.paintTextures[0]: no paint 'chrome' in menu.paints"},
    {"paint not a colour", [](nlohmann::json& j) { j["menu"]["paints"]["paint_red"] = "red"; },
     "menu.paints.paint_red: expected [x, y, z]"},
};

TEST(ContentLoaderTest, EachBrokenFileGivesOneLineNamingItsPath) {
  for (const BadCase& c : kBadCases) {
    // Parsed again for each case, so the edits do not pile up.
    nlohmann::json doc = nlohmann::json::parse(shippedText());
    c.edit(doc);
    const auto result = scenes::parseContent(doc.dump());
    EXPECT_FALSE(result.content) << c.name;
    // Exactly one: a fault must not set off follow-on reports about values that depend on it. It
    // is an ASSERT because the next check reads errors[0].
    ASSERT_EQ(result.errors.size(), 1u) << c.name << ": " << ::testing::PrintToString(result.errors);
    EXPECT_NE(result.errors[0].find(c.expected), std::string::npos)
        << c.name << ": got " << result.errors[0];
  }
}

// Every list of objects in the file, and what its first entry is called.
const char* const kObjectLists[] = {
    "/gameplay/levels",           "/gameplay/trucks",
    "/gameplay/levels/0/cutScene", "/gameplay/levels/0/checkpoints",
    "/gameplay/levels/0/obstacles", "/gameplay/levels/0/props",
    "/gameplay/levels/0/traffic", "/gameplay/levels/0/traffic/0/path",
    "/menu/trucks",               "/menu/mode2Levels",
    "/menu/links",                "/ads/banners",
    "/ads/interstitials",         "/ads/rewarded",
    "/ads/rewardedInterstitials", "/audio/altMusic",
    "/audio/horns",
};

// "/gameplay/levels/0/traffic" -> "gameplay.levels[0].traffic"
std::string dottedPath(const std::string& pointer) {
  // Turns a JSON pointer into the form the reports use: a part that begins with a digit becomes an
  // index in brackets, and others are joined with dots.
  std::string out;
  // Starts past the leading slash.
  std::size_t at = 1;
  while (at <= pointer.size()) {
    // The last part has no slash after it, so find gives npos and the minimum turns that into the
    // end of the string.
    const std::size_t end = std::min(pointer.find('/', at), pointer.size());
    const std::string part = pointer.substr(at, end - at);
    // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
    if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0]))) {
      out += "[" + part + "]";
    } else {
      out += (out.empty() ? "" : ".") + part;
    }
    // Steps over the slash. For "/ads/banners", 12 characters long, `at` goes 1, 5, 13, and 13
    // ends the loop.
    at = end + 1;
  }
  return out;
}

TEST(ContentLoaderTest, AListEntryThatIsNotAnObjectIsOneLineNamingIt) {
  // Parsed once and copied for each case: 17 lists times 5 wrong values make 85 documents.
  const nlohmann::json shipped = nlohmann::json::parse(shippedText());
  const std::pair<nlohmann::json, const char*> kNotObjects[] = {
      {5, "a number"}, {nlohmann::json::array(), "an array"}, {"x", "a string"},
      {nullptr, "null"}, {true, "a boolean"}};
  for (const char* list : kObjectLists) {
    // The last entry, so a rule about the first one (the free starter truck)
    // is not what speaks.
    const nlohmann::json::json_pointer pointer(list);
    // Checked first because at() throws on a path that does not exist, which would end the test
    // without naming the list.
    ASSERT_TRUE(shipped.contains(pointer)) << list;
    // The banners hold five entries, so theirs becomes "/ads/banners/4", reported as
    // ads.banners[4]. Each list needs at least one entry in the shipped file, since the size is
    // unsigned and 0 - 1 would wrap.
    const std::string entry =
        std::string(list) + "/" + std::to_string(shipped.at(pointer).size() - 1);
    for (const auto& [value, kind] : kNotObjects) {
      nlohmann::json doc = shipped;
      doc[nlohmann::json::json_pointer(entry)] = value;
      const auto result = scenes::parseContent(doc.dump());
      EXPECT_FALSE(result.content) << entry;
      ASSERT_EQ(result.errors.size(), 1u) << entry << ": " << ::testing::PrintToString(result.errors);
      // Compared whole, unlike the prefix and substring checks elsewhere, so nothing may follow
      // the kind that was found.
      EXPECT_EQ(result.errors[0], dottedPath(entry) + ": expected an object, found " + kind);
    }
  }
}

TEST(ContentLoaderTest, TheFirstTruckNotAnObjectIsOneLineToo) {
  nlohmann::json doc = nlohmann::json::parse(shippedText());
  // The loop above avoids this entry because a rule of its own applies to the first truck. That
  // rule must stay silent when the entry is not an object at all, leaving the one report about its
  // type.
  doc["menu"]["trucks"][0] = 5;
  const auto result = scenes::parseContent(doc.dump());
  ASSERT_EQ(result.errors.size(), 1u) << ::testing::PrintToString(result.errors);
  EXPECT_EQ(result.errors[0], "menu.trucks[0]: expected an object, found a number");
}

// The edit is made on the text and not on a parsed document, because a number such as 1e999 has no
// JSON value that could be set and dumped.
struct NumberCase {
  const char* name;
  const char* find;     // a piece of the shipped text ...
  const char* replace;  // ... and what it becomes
  const char* expected;
};

TEST(ContentLoaderTest, NumbersNoFieldCanHoldAreOneLineNamingTheirPath) {
  const std::string shipped = shippedText();
  // The cases fail at different stages. 1e999 and 1e400 overflow a double, so the parser itself
  // stops, yet the report still has to name the field. 99999999999999999999 is past the 64-bit
  // unsigned range and is read as the double 1e+20, which is no integer. 18446744073709551615 just
  // fits as unsigned and must not turn into -1 on the way to a signed type. 1e300 is a valid
  // double but too large for a float coordinate.
  const NumberCase kCases[] = {
      {"too large for a double", "\"timeLimit\": 85", "\"timeLimit\": 1e999",
       "gameplay.levels[0].timeLimit: not valid JSON: number overflow"},
      {"too large in a list", "\"at\": [0, 0.9, 0]", "\"at\": [0, -1e999, 0]",
       "gameplay.levels[0].start.at[1]: not valid JSON: number overflow"},
      {"too large at the top", "\"version\": 1", "\"version\": 1e400",
       "version: not valid JSON: number overflow"},
      {"past the unsigned range", "\"points\": 100", "\"points\": 99999999999999999999",
       "gameplay.levels[0].points: expected an integer, found 1e+20"},
      {"2^64 - 1 does not wrap to -1", "\"mode1Levels\": 8", "\"mode1Levels\": 18446744073709551615",
       "menu.mode1Levels: 18446744073709551615 is outside 1..8"},
      {"a coordinate no float holds", "\"at\": [0, 0.9, 0]", "\"at\": [1e300, 0.9, 0]",
       "gameplay.levels[0].start.at: expected [x, y, z]"},
  };
  for (const NumberCase& c : kCases) {
    std::string text = shipped;
    // Takes the first occurrence, which is why the expected paths point at level 0. If the shipped
    // value or its spacing changes, the check below fails with the case's name, and the piece here
    // has to follow.
    const auto at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.name;
    // Only the length of the searched piece is cut out; the replacement may be longer.
    text.replace(at, std::strlen(c.find), c.replace);
    const auto result = scenes::parseContent(text);
    EXPECT_FALSE(result.content) << c.name;
    ASSERT_EQ(result.errors.size(), 1u) << c.name << ": " << ::testing::PrintToString(result.errors);
    EXPECT_EQ(result.errors[0].rfind(c.expected, 0), 0u) << c.name << ": got " << result.errors[0];
  }
}

// Found by fuzzing: what the file holds is echoed in a report escaped, so the
// report stays one line and sends nothing to the terminal.
TEST(ContentLoaderTest, ReportsEscapeControlBytesFromTheFile) {
  const std::string shipped = shippedText();
  struct EscapeCase {
    const char* name;
    std::string text;
    const char* expected;
  };
  std::string del = shipped;
  const std::size_t at = del.find("\"trailerPoint\": {");
  // The 17 characters are the whole searched piece, so the opening brace gives way to a raw DEL
  // byte where a value should begin.
  del.replace(at, 17, "\"trailerPoint\": \x7F");
  // The line of the shipped file the byte lands on.
  const std::string delLine = "gameplay.levels[0].trailerPoint: not valid JSON: parse error at line " +
                              std::to_string(1 + std::count(shipped.begin(), shipped.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  // The other route into a report: dump() writes the newline and the escape byte in escaped form,
  // so the text is valid JSON and the raw bytes come back only once the key is parsed. The report
  // must then show them as \x0A and \x1B.
  nlohmann::json key = nlohmann::json::parse(shipped);
  key["flags"]["level\nLock\x1b[2J"] = true;
  // The last field points into delLine, which therefore has to outlive the table.
  const EscapeCase kCases[] = {
      {"a raw DEL byte", del, delLine.c_str()},
      {"a key with a newline and an escape", key.dump(),
       "flags.level\\x0ALock\\x1B[2J: unknown key"},
  };
  for (const EscapeCase& c : kCases) {
    const auto result = scenes::parseContent(c.text);
    ASSERT_EQ(result.errors.size(), 1u) << c.name;
    EXPECT_EQ(result.errors[0].rfind(c.expected, 0), 0u) << c.name << ": got " << result.errors[0];
    // Goes over the whole report, as the prefix check says nothing about what follows it. Without
    // the cast a byte from 0x80 up could be negative as a char and would wrongly count as below
    // 0x20.
    for (char ch : result.errors[0]) {
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << c.name << ": " << result.errors[0];
    }
  }
}

TEST(ContentLoaderTest, UnreadableOrMalformedFilesAreReportedNotThrown) {
  // Three stages of failure: text cut off in the middle, valid JSON whose top level is an array,
  // and a path with no file behind it. Each comes back as a single error in the result, so callers
  // need no try block.
  auto r = scenes::parseContent("{\"version\": 1,");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("not valid JSON"), std::string::npos);
  r = scenes::parseContent("[1, 2]");
  ASSERT_EQ(r.errors.size(), 1u);
  r = scenes::loadContent("/nonexistent/game.json");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("cannot be read"), std::string::npos);
}

}  // namespace

namespace {

TEST(ContentLoaderTest, TheUiSectionIsKeptForTheFrontEndAndIsOptional) {
  nlohmann::json doc = nlohmann::json::parse(shippedText());
  // Each inner pair of braces is a key and its value, so this builds an object holding a palette
  // object with one colour.
  doc["ui"] = {{"palette", {{"accent", "#ffaa00"}}}};
  auto result = scenes::parseContent(doc.dump());
  ASSERT_TRUE(result.content);
  // Two layers are tested: the content has to exist before its optional ui can be looked at.
  ASSERT_TRUE(result.content->ui);
  // The section is handed on just as it was written, which comparing the whole value shows.
  EXPECT_EQ(*result.content->ui, doc["ui"]);

  // With the section gone the content must still load, and ui is empty instead of holding a
  // default.
  doc.erase("ui");
  result = scenes::parseContent(doc.dump());
  ASSERT_TRUE(result.content);
  EXPECT_FALSE(result.content->ui);
}

}  // namespace
