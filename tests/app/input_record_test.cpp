/*
 * Checks the recorded-input file in both directions: what is written through create, add and
 * finish comes back from load, and malformed files are refused with a message that names the line
 * and the reason.
 */
#include "app/input_record.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace {

// Typed texts keep every byte through the file, a backslash and a newline too.
TEST(InputRecordTest, TextsComeBackAsTypedAndFramesInOrder) {
  tumblo::test::TempDir dir("tumblo-record");
  const std::string file = (dir.path() / "in.rec").string();
  // Holds a real newline, a literal backslash followed by x41, which careless unescaping would
  // turn into "A", and a raw escape byte.
  const std::string typed = "Ada\nrm -rf \\x41 \x1b[31m";
  {
    app::InputRecord r;
    std::string error;
    ASSERT_TRUE(r.create(file, {{"seed", "7"}, {"content", "/tmp/a b\\c"}}, &error)) << error;
    r.add(3, "type", "PlayerName " + typed);
    r.add(3, "press", "Main_Menu_Buttons:start");
    r.add(9, "drive-tick");
    ASSERT_TRUE(r.finish(12, 1, &error)) << error;
  }
  app::InputRecord back;
  std::string error;
  ASSERT_TRUE(back.load(file, &error)) << error;
  EXPECT_EQ(back.options().at("seed"), "7");
  EXPECT_EQ(back.options().at("content"), "/tmp/a b\\c");
  // Three added inputs plus the "end" entry that finish writes, whose rest is its second argument,
  // 1.
  ASSERT_EQ(back.entries().size(), 4u);
  EXPECT_EQ(back.entries()[0].rest, "PlayerName " + typed);
  EXPECT_EQ(back.entries()[1].verb, "press");
  EXPECT_EQ(back.entries()[2].frame, 9u);
  EXPECT_EQ(back.entries()[3].verb, "end");
  EXPECT_EQ(back.entries()[3].rest, "1");
  // One input a line: nothing typed can start a line of its own.
  std::ifstream in(file);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  // One header, two options and four entries make 7; a newline written raw from the typed text
  // would make 8.
  EXPECT_EQ(lines, 1 + 2 + 4);
}

TEST(InputRecordTest, FilesThatAreNoRecordSayWhereAndWhy) {
  tumblo::test::TempDir dir("tumblo-record");
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"hello\n", ":1: not a record of inputs"},
      {"# tumblo inputs 1\nx press A\n", ":2: no frame number"},
      {"# tumblo inputs 1\n5 press A\n4 press B\n", ":3: frame 4 comes after frame 5"},
      {"# tumblo inputs 1\n5 fly\n", ":2: unknown input 'fly'"},
      {"# tumblo inputs 1\noption seed\n", ":2: an option without a value"},
  };
  for (const Case& c : cases) {
    const std::string file = (dir.path() / "r.rec").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // opens it.
    std::ofstream(file) << c.text;
    app::InputRecord r;
    std::string error;
    EXPECT_FALSE(r.load(file, &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  app::InputRecord r;
  std::string error;
  // A directory stands in for a file that cannot be read.
  EXPECT_FALSE(r.load(dir.path().string(), &error));
  EXPECT_NE(error.find("not a readable record"), std::string::npos) << error;
}

}  // namespace
