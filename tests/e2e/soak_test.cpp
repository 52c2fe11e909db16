/*
 * Drives the built program's soak command as a child process and checks the report folder it
 * leaves behind. The totals in the top summary.json are compared with figures added up again from
 * each run's own summary.json under runs/SEED. A second test makes runs fail and feeds a recorded
 * input file back to the program to reach the same trace. The last one covers seed ranges that
 * must be refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/run_process.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A missing, empty or malformed file makes parse throw, which fails the calling test instead of
// comparing against an empty value.
Json readJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in);
}

// The report's numbers are the sums of what each run wrote about itself.
TEST(SoakTest, TwentySeedsOnTwoJobsReportWhatTheRunsSummarised) {
  TempDir dir("tumblo-e2e-soak");
  const fs::path report = dir.path() / "report";
  // Both ends of the range count, so 1-20 is twenty runs, and one level each makes the expected
  // number of completions twenty as well.
  const auto r = runProcess({tumbloBinary(), "soak", "--seeds", "1-20", "--jobs", "2", "--levels", "1", "--report",
                             report.string()});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("soak: 20/20 runs"), std::string::npos) << r.out;
  const Json s = readJson(report / "summary.json");
  EXPECT_EQ(s["runs"], 20);
  EXPECT_EQ(s["exits"]["0"], 20);
  EXPECT_TRUE(s["failures"].empty());
  int completed = 0, failedAttempts = 0, paidEvents = 0, offered = 0, earned = 0;
  std::int64_t micros = 0;
  std::map<std::string, std::int64_t> shown;
  for (int seed = 1; seed <= 20; ++seed) {
    const fs::path run = report / "runs" / std::to_string(seed);
    const Json own = readJson(run / "summary.json");
    EXPECT_EQ(own["seed"], seed);
    EXPECT_EQ(own["exitCode"], 0);
    for (const Json& l : own["levels"]) {
      completed += l["completed"].get<bool>();
      // The attempt that completed a level is not a failure: 3 attempts with a completion add 2, 3
      // attempts without one add 3.
      failedAttempts += l["attempts"].get<int>() - (l["completed"].get<bool>() ? 1 : 0);
    }
    for (const auto& [format, c] : own["ads"].items()) shown[format] += c["shown"].get<std::int64_t>();
    paidEvents += own["revenue"]["paidEvents"].get<int>();
    micros += own["revenue"]["valueMicros"].get<std::int64_t>();
    offered += own["rewards"]["offered"].get<int>();
    earned += own["rewards"]["earned"].get<int>();
    EXPECT_TRUE(fs::exists(run / "trace.txt"));
    EXPECT_TRUE(fs::exists(run / "inputs.rec"));
    EXPECT_TRUE(fs::exists(run / "data" / "prefs.json")) << "each run has its own data folder";
  }
  EXPECT_EQ(completed, 20);
  EXPECT_EQ(s["levels"]["0"]["completed"], completed);
  EXPECT_EQ(s["levels"]["0"]["failed"], failedAttempts);
  EXPECT_EQ(s["levels"]["0"]["seconds"].size(), 20u);
  // Only formats that some run mentioned are compared, so the report may list others.
  for (const auto& [format, n] : shown) EXPECT_EQ(s["ads"][format]["shown"], n) << format;
  // Keeps the revenue comparisons below from passing on nothing but zeros.
  EXPECT_GT(paidEvents, 0);
  EXPECT_EQ(s["revenue"]["paidEvents"], paidEvents);
  EXPECT_EQ(s["revenue"]["valueMicros"], micros);
  EXPECT_EQ(s["rewards"]["offered"], offered);
  EXPECT_EQ(s["rewards"]["earned"], earned);
  // The page and its plots.
  const fs::path page = report / "index.html";
  ASSERT_TRUE(fs::exists(page)) << r.out;
  std::ifstream in(page);
  const std::string html((std::istreambuf_iterator<char>(in)), {});
  for (const char* png : {"levels.png", "level_times.png", "ads.png", "rates.png", "rewards.png", "revenue.png"}) {
    EXPECT_NE(html.find(png), std::string::npos) << png;
    EXPECT_GT(fs::file_size(report / png), 1000u) << png;
  }
}

// A run that fails is listed with its seed and a replay command that
// reaches the same trace.
TEST(SoakTest, AFailedRunIsListedWithAReplayThatReachesItsTrace) {
  TempDir dir("tumblo-e2e-soak");
  const fs::path report = dir.path() / "report";
  // The limit of 60 game seconds for two levels is what makes both seeds fail, and failed runs
  // turn the exit code to 1.
  auto r = runProcess({tumbloBinary(), "soak", "--seeds", "5-6", "--jobs", "2", "--levels", "2",
                       "--max-game-seconds", "60", "--no-plots", "--report", report.string()});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  const Json s = readJson(report / "summary.json");
  ASSERT_EQ(s["failures"].size(), 2u) << s.dump(1);
  // Seed 5 is expected first although two jobs may finish in either order.
  const Json& f = s["failures"][0];
  EXPECT_EQ(f["seed"], 5);
  EXPECT_EQ(f["exit"], "1");
  const fs::path run = report / "runs" / "5";
  // The replay writes its own trace and data folder inside the run's folder, so the original trace
  // stays there to compare with.
  r = runProcess({tumbloBinary(), "--replay", (run / "inputs.rec").string(), "--trace-file",
                  (run / "replay-trace.txt").string(), "--data-dir", (run / "replay-data").string()});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  std::ifstream a(run / "trace.txt"), b(run / "replay-trace.txt");
  const std::string first((std::istreambuf_iterator<char>(a)), {}), second((std::istreambuf_iterator<char>(b)), {});
  // Two unreadable files would both give empty strings and compare equal.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_NE(std::string(f["replay"]).find("--replay " + (run / "inputs.rec").string()), std::string::npos) << f;
}

TEST(SoakTest, BadSeedRangesAreRefused) {
  // In turn: reversed ends, no number, no first seed, no last seed, and a range too large to
  // accept. Exit code 2 sets these apart from the 1 of failed runs.
  for (const char* seeds : {"5-1", "x", "-3", "1-", "1-200000"}) {
    const auto r = runProcess({tumbloBinary(), "soak", "--seeds", seeds, "--no-plots"});
    EXPECT_EQ(r.exitCode, 2) << seeds << r.out;
    EXPECT_NE(r.out.find("soak: --seeds wants FIRST-LAST"), std::string::npos) << seeds << r.out;
  }
}

}  // namespace
