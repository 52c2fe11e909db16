// The quick read of plain JSON makes what nlohmann's parser makes of the same
// text, kind of every number included, and leaves it everything else.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "scenes/content/content.h"
#include "scenes/content/plain_json.h"

namespace {

using nlohmann::json;

// Equal as values and as kinds: 1, 1u and 1.0 differ here, as do 0.0 and -0.0.
::testing::AssertionResult same(const json& a, const json& b, const std::string& path = "(top)") {
  // Kinds are compared first because nlohmann's == converts between numbers and would call 1 and
  // 1.0 equal.
  if (a.type() != b.type()) {
    return ::testing::AssertionFailure() << path << ": " << a.type_name() << " " << a.dump() << " against "
                                         << b.type_name() << " " << b.dump();
  }
  switch (a.type()) {
    case json::value_t::object: {
      if (a.size() != b.size()) return ::testing::AssertionFailure() << path << ": sizes differ";
      // Both objects are walked in step, which the size check above makes possible. nlohmann's
      // default object keeps its keys sorted, so the order they had in the text does not matter.
      for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia.key() != ib.key()) return ::testing::AssertionFailure() << path << ": key " << ia.key() << " against " << ib.key();
        // The path grows with each level, so a mismatch deep inside is reported as, say,
        // (top).a[1].
        if (auto r = same(ia.value(), ib.value(), path + "." + ia.key()); !r) return r;
      }
      return ::testing::AssertionSuccess();
    }
    case json::value_t::array: {
      if (a.size() != b.size()) return ::testing::AssertionFailure() << path << ": sizes differ";
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (auto r = same(a[i], b[i], path + "[" + std::to_string(i) + "]"); !r) return r;
      }
      return ::testing::AssertionSuccess();
    }
    case json::value_t::number_float:
      // Comparing bits catches what == on doubles lets through, such as 0.0 against -0.0.
      if (std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>())) {
        return ::testing::AssertionSuccess();
      }
      return ::testing::AssertionFailure() << path << ": " << a.dump() << " against " << b.dump();
    default:
      // Strings, booleans, null and both integer kinds end up here, and with the kind already
      // matched == is exact.
      if (a == b) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << path << ": " << a.dump() << " against " << b.dump();
  }
}

::testing::AssertionResult readsAsNlohmann(const std::string& text) {
  const auto quick = scenes::parsePlainJson(text);
  // Being handed back to nlohmann is a failure here, even though it is the right answer for the
  // texts in the last test.
  if (!quick) return ::testing::AssertionFailure() << "left to nlohmann: " << text.substr(0, 80);
  return same(*quick, json::parse(text));
}

TEST(PlainJsonTest, MakesWhatNlohmannMakes) {
  // The long integers sit on the edges of the kinds: 18446744073709551615 is the largest unsigned
  // 64-bit value, -9223372036854775808 the smallest signed one, and 9223372036854775808 is one too
  // big for signed, so it must come out unsigned. "0" and "-0" differ as well, the first unsigned
  // and the second signed.
  const char* kTexts[] = {
      "{}", "[]", " \t\r\n{ } ", "null", "true", "false", "0", "-0", "7", "-7", "\"\"",
      "18446744073709551615", "-9223372036854775808", "9223372036854775808",
      "0.5", "-0.0", "1e2", "1E+2", "2.5e-3", "1.7976931348623157e308", "4.9e-324", "0.1", "123456789.123456789",
      "[1, -1, 1.0, 1e0, 0.30000000000000004]",
      R"({"b": 1, "a": [true, false, null], "c": {"d": {}}, "e": []})",
      R"({"k": 1, "k": [2]})",  // a repeated key: the later value
      R"(["a\nb", "\"q\"", "back\\slash", "\/\b\f\r\t", "plain text, with: [brackets] {and} commas"])",
      R"({"deep": [[[[[[[[[[{"x": [0]}]]]]]]]]]]})",
  };
  for (const char* text : kTexts) EXPECT_TRUE(readsAsNlohmann(text)) << text;
}

TEST(PlainJsonTest, TheShippedContentReadsTheSame) {
  std::ifstream in(scenes::defaultContentFile(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Stops early if the file did not open or is nearly empty.
  ASSERT_GT(bytes.str().size(), 1000u);
  EXPECT_TRUE(readsAsNlohmann(bytes.str()));
}

// Errors, and what nlohmann reads its own way, are all left to it.
TEST(PlainJsonTest, LeavesAnythingElseToNlohmann) {
  const std::string kTexts[] = {
      "", " ", "{", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{1: 2}", "01", "1.", ".5", "-", "1e", "+1", "tru", "nul",
      "[1] x", "{} {}", "\"open", "\"tab\there\"", "'single'", "[1 2]", "NaN", "Infinity",
      "\"\\u00e9\"", "\"\\x41\"", "\"caf\xc3\xa9\"", "\xef\xbb\xbf{}",
      "18446744073709551616", "-9223372036854775809", "1e400", "1e-400",
      std::string(300, '[') + std::string(300, ']'),
  };
  for (const std::string& text : kTexts) EXPECT_FALSE(scenes::parsePlainJson(text)) << text;
}

}  // namespace
