// `tumblo --map N FILE.png`: a level drawn from above with the route the
// autopilot drove.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_process.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

// Folds four bytes into one number, most significant first, so 00 00 03 C0 gives 3 * 256 + 192 =
// 960. The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
// otherwise sign-extend and overwrite the higher bits. The caller must make sure that at + 3 lies
// inside the string.
std::uint32_t bigEndian(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

TEST(LevelMapTest, DrawsALevelAsAPngWithTheAutopilotsTime) {
  TempDir dir("tumblo-map");
  const auto png = (dir.path() / "level-4.png").string();
  const auto r = runProcess({tumbloBinary(), "--map", "4", png});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("level 4: completed in "), std::string::npos) << r.out;
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Stops the test here on a short file, because the reads below reach up to byte 23.
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  // Wide enough for the legend; the land plus the legend's strip in height.
  EXPECT_GE(bigEndian(bytes, 16), 960u);
  EXPECT_GE(bigEndian(bytes, 20), 500u);
}

TEST(LevelMapTest, RefusesWhatItCannotDrawWithOneLine) {
  TempDir dir("tumblo-map");
  const auto png = (dir.path() / "m.png").string();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* expected;
  };
  // Arguments refused up front give 2, while a good level number whose picture cannot be written
  // gives 1.
  const Case kCases[] = {
      {{"--map", "0", png}, 2, "--map wants a level number from 1"},
      {{"--map", "two", png}, 2, "--map wants a level number from 1"},
      {{"--map", "13", png}, 2, "no level 13; the content has levels 1 to 12"},
      {{"--map", "1", (dir.path() / "no" / "such" / "m.png").string()}, 1, "cannot write"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args{tumbloBinary()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = runProcess(args);
    // args[1] is the level number, which tells the cases apart in a failure message.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1] << ": " << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args[1] << ": " << r.out;
  }
}

}  // namespace
