// A content file known when the game was built is read from its packed form:
// the same content as its text gives, and only for that very text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "scenes/content/content.h"

namespace {

std::string shippedText() {
  std::ifstream in(scenes::defaultContentFile(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every section, the UI's document by value.
void expectSame(const scenes::GameContent& a, const scenes::GameContent& b) {
  EXPECT_TRUE(a.flags == b.flags);
  EXPECT_TRUE(a.audio == b.audio);
  EXPECT_TRUE(a.ads == b.ads);
  EXPECT_TRUE(a.gameplay == b.gameplay);
  EXPECT_TRUE(a.menu == b.menu);
  EXPECT_TRUE(a.look == b.look);
  ASSERT_EQ(static_cast<bool>(a.ui), static_cast<bool>(b.ui));
  if (a.ui) {
    EXPECT_EQ(*a.ui, *b.ui);
  }
}

// The shipped text with one level's time limit changed: content that tells
// which form a load read.
std::string editedText(double timeLimit) {
  nlohmann::json doc = nlohmann::json::parse(shippedText());
  doc["gameplay"]["levels"][0]["timeLimit"] = timeLimit;
  return doc.dump(2);
}

TEST(ContentPackTest, TheShippedContentPacksAndReadsBackTheSame) {
  const std::string text = shippedText();
  const std::string packed = scenes::packContent(text);
  ASSERT_FALSE(packed.empty());
  EXPECT_LT(packed.size(), text.size());
  const scenes::KnownContent known{text, packed};
  std::string read;
  auto fromPacked = scenes::loadContent(scenes::defaultContentFile(), &read, &known);
  auto fromText = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(fromPacked.content);
  ASSERT_TRUE(fromText.content);
  EXPECT_TRUE(fromPacked.errors.empty());
  EXPECT_EQ(read, text);  // the bytes read are handed back either way
  expectSame(*fromPacked.content, *fromText.content);
  // Packing is a function of the content: the same bytes every time.
  EXPECT_TRUE(scenes::packContent(text) == packed);
}

// The packed form keeps the UI's document as its text, parsed when first
// read: it reads as the document, once for every copy.
TEST(ContentPackTest, AUiSectionKeptAsTextReadsAsItsDocument) {
  const nlohmann::json doc = nlohmann::json::parse(R"({"a": [1, 2.5, "x"], "b": {"c": null}})");
  const scenes::UiSection text = scenes::UiSection::ofText(doc.dump());
  const scenes::UiSection copy = text;  // made before the first read
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, doc);
  EXPECT_EQ(copy.get(), text.get()) << "one parse serves every copy";
  EXPECT_EQ(text->at("a").size(), 3u);
  EXPECT_EQ(*scenes::UiSection::ofText("{not json"), nlohmann::json::object());
  EXPECT_FALSE(scenes::UiSection());
  EXPECT_FALSE(scenes::UiSection(nullptr));
  EXPECT_EQ(scenes::UiSection().get(), nullptr);
  const scenes::UiSection parsed = std::make_shared<const nlohmann::json>(doc);
  EXPECT_EQ(*parsed, doc);
}

TEST(ContentPackTest, OnlyTheVeryTextReadsFromThePackedForm) {
  // The packed form of an edited content, paired with the shipped text: a
  // load that reads it shows the edited time limit.
  const std::string text = shippedText();
  const std::string packed = scenes::packContent(editedText(12.5));
  ASSERT_FALSE(packed.empty());
  const scenes::KnownContent matching{text, packed};
  auto loaded = scenes::loadContent(scenes::defaultContentFile(), nullptr, &matching);
  ASSERT_TRUE(loaded.content);
  EXPECT_EQ(loaded.content->gameplay.levels[0].timeLimit, 12.5f);

  // One byte more and the file is read as text.
  const std::string longer = text + " ";
  const scenes::KnownContent other{longer, packed};
  loaded = scenes::loadContent(scenes::defaultContentFile(), nullptr, &other);
  ASSERT_TRUE(loaded.content);
  EXPECT_NE(loaded.content->gameplay.levels[0].timeLimit, 12.5f);

  // A form cut short is never half read: the text is.
  const scenes::KnownContent cut{text, std::string_view(packed).substr(0, packed.size() / 2)};
  loaded = scenes::loadContent(scenes::defaultContentFile(), nullptr, &cut);
  ASSERT_TRUE(loaded.content);
  EXPECT_NE(loaded.content->gameplay.levels[0].timeLimit, 12.5f);
}

TEST(ContentPackTest, ContentThatDoesNotReadCleanlyIsNotPacked) {
  EXPECT_TRUE(scenes::packContent("{\"version\": 1,").empty());
  nlohmann::json doc = nlohmann::json::parse(shippedText());
  doc["flags"].erase("levelLock");
  EXPECT_TRUE(scenes::packContent(doc.dump()).empty());
  // A model drawn from a file is read from that file at each launch.
  doc = nlohmann::json::parse(shippedText());
  const auto dir = std::filesystem::temp_directory_path() / ("tumblo-pack-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto model = dir / "cone.gltf";
  std::ofstream(model) << "{}";
  doc["look"]["models"]["cone"] = {{"file", model.string()}};
  const std::string withFile = doc.dump();
  EXPECT_TRUE(scenes::parseContent(withFile).content);
  EXPECT_TRUE(scenes::packContent(withFile).empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
