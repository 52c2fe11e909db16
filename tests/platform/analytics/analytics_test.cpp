/*
 * Tests the analytics service in memory and on disk. An event passes the name and collection
 * checks, is kept with its frame number, and is appended to the event file as one JSON line. The
 * tests compare both sides, because they can differ: a failed write loses the line but not the
 * event in memory. The central rule for the file is that it holds whole lines only, even after a
 * torn line from an earlier run or a write cut short by the system. Opening the service on a
 * folder starts the file side; tests that need no file use the instance alone.
 */
#include "platform/analytics/analytics.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/time.h"
#include "platform/analytics/service.h"
#include "support/log_capture.h"

namespace fs = std::filesystem;
using analytics::DependencyStatus;
using analytics::Parameter;
using analytics::Service;

namespace {

// A folder of its own for each test, so that no test sees another's event file. It is removed with
// its contents when the object goes out of scope.
class TempFolder {
 public:
  TempFolder() {
    // `mkdtemp` replaces the X characters in place with a unique ending, so it needs a writable
    // string and not a literal.
    std::string pattern = (fs::temp_directory_path() / "tumblo-analytics-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // Passing an error code keeps `remove_all` from throwing, which in a destructor would end the
    // whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path file() const { return path_ / Service::kFileName; }

 private:
  fs::path path_;
};

// Splits the file without parsing it. `getline` gives the same result whether or not the last line
// ends with a newline, so a check for that has to look at the bytes.
std::vector<std::string> rawLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line parses on its own, and the file ends with a newline.
void expectWholeJsonLines(const fs::path& file, std::size_t expected) {
  const auto lines = rawLines(file);
  // A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_EQ(lines.size(), expected);
  for (const auto& line : lines) {
    // With exceptions turned off, bad JSON comes back as a discarded value, so every broken line
    // can be reported instead of the first one throwing.
    EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
  }
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // An empty file is valid when no lines are expected, and it has no last character to look at.
  if (!all.empty()) {
    EXPECT_EQ(all.back(), '\n');
  }
}

// The member order matters. Members are destroyed in reverse, so the log capture goes before the
// runtime it listens to, and the runtime before the folder its service may have a file in.
class AnalyticsTest : public ::testing::Test {
 protected:
  TempFolder folder;
  engine::Runtime rt;
  tumblo::test::LogCapture log{rt};
};

// Covers an event with no parameters, one with a single pair and one with a list, first in memory
// and then as read back from the file. The first event is logged in frame 0 and the others after
// one step, in frame 1.
TEST_F(AnalyticsTest, RecordsEventsInOrderWithParametersAndAppendsThemAsJsonLines) {
  Service& service = Service::open(folder.path());
  analytics::logEvent("USER_ENTERED_IN_MAIN_MENU");
  rt.step();
  // The three texts are the event name, one parameter name and its value. Punctuation and spaces
  // in them must come through unchanged, in memory as well as in the file.
  analytics::logEvent("adValue.CurrencyCode = USD", ", adValue.Value = 12000",
                      ", Formate = AppOpen, _AppOpen AdId = unit-1");
  analytics::logEvent("GROUP", std::vector<Parameter>{{"b", "2"}, {"a", "1"}, {"c", "3"}});

  ASSERT_EQ(service.events().size(), 3u);
  EXPECT_EQ(service.eventNames(),
            (std::vector<std::string>{"USER_ENTERED_IN_MAIN_MENU", "adValue.CurrencyCode = USD",
                                      "GROUP"}));
  EXPECT_TRUE(service.events()[0].parameters.empty());
  EXPECT_EQ(service.events()[0].frame, 0u);
  EXPECT_EQ(service.events()[1].frame, 1u);
  EXPECT_EQ(service.events()[1].parameters,
            (std::vector<Parameter>{
                {", adValue.Value = 12000", ", Formate = AppOpen, _AppOpen AdId = unit-1"}}));

  expectWholeJsonLines(folder.file(), 3);
  const auto lines = analytics::readEventFile(folder.file());
  ASSERT_EQ(lines.size(), 3u);
  // UTC time with exactly three digits of milliseconds and a closing Z, for example
  // 2024-01-01T00:00:00.000Z.
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (const auto& line : lines) {
    EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), iso)) << line.dump();
  }
  EXPECT_EQ(lines[0]["event"], "USER_ENTERED_IN_MAIN_MENU");
  // No parameters are written as an empty object, so a reader finds "params" on this line too.
  EXPECT_TRUE(lines[0]["params"].is_object() && lines[0]["params"].empty());
  EXPECT_EQ(lines[1]["params"][", adValue.Value = 12000"],
            ", Formate = AppOpen, _AppOpen AdId = unit-1");
  // Parameters keep the order they were given in.
  std::vector<std::string> keys;
  for (const auto& [k, v] : lines[2]["params"].items())
    keys.push_back(k + "=" + v.get<std::string>());
  EXPECT_EQ(keys, (std::vector<std::string>{"b=2", "a=1", "c=3"}));
}

// A paid event's amount stays a number of its own beside the event as
// logged, wider than the 32 bits the event's text carries.
TEST_F(AnalyticsTest, APaidEventKeepsItsAmountAsANumberBesideTheEvent) {
  Service& service = Service::open(folder.path());
  const std::int64_t micros = 5'000'000'000;  // past 32 bits
  // The text carries what remains of the amount in 32 bits: 5000000000 - 4294967296 = 705032704.
  // The separate amount keeps the full number.
  analytics::logEvent("adValue.CurrencyCode = USD", ", adValue.Value = 705032704", ", Formate = Banner",
                      analytics::Amount{micros, "USD"});
  analytics::logEvent("PLAIN", "p", "v");
  ASSERT_EQ(service.events().size(), 2u);
  EXPECT_EQ(service.events()[0].amount, (analytics::Amount{micros, "USD"}));
  EXPECT_FALSE(service.events()[1].amount);
  const auto lines = analytics::readEventFile(folder.file());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "adValue.CurrencyCode = USD");
  EXPECT_EQ(lines[0]["params"][", adValue.Value = 705032704"], ", Formate = Banner");
  EXPECT_EQ(lines[0]["amount"]["valueMicros"].get<std::int64_t>(), micros);
  EXPECT_EQ(lines[0]["amount"]["currencyCode"], "USD");
  // An event without an amount has no such key at all, as opposed to a zero or null one.
  EXPECT_FALSE(lines[1].contains("amount"));
}

// The first runtime ends with its block, so the second has an empty event list but finds the file.
// The three names in order show that opening appends and does not truncate.
TEST(AnalyticsFile, ANewRuntimeOnTheSameFolderAppends) {
  TempFolder folder;
  {
    engine::Runtime first;
    Service::open(folder.path());
    analytics::logEvent("FIRST_RUN_A");
    analytics::logEvent("FIRST_RUN_B", "p", "v");
  }
  engine::Runtime second;
  Service& service = Service::open(folder.path());
  EXPECT_TRUE(service.events().empty());  // memory starts clean with the runtime
  analytics::logEvent("SECOND_RUN");

  expectWholeJsonLines(folder.file(), 3);
  std::vector<std::string> names;
  for (const auto& line : analytics::readEventFile(folder.file())) names.push_back(line["event"]);
  EXPECT_EQ(names, (std::vector<std::string>{"FIRST_RUN_A", "FIRST_RUN_B", "SECOND_RUN"}));
}

// The result must not arrive inside the call. With a delay of n frames it comes n + 1 frames after
// the request: a delay of 3 asked for in frame 10 is answered in frame 14.
TEST_F(AnalyticsTest, DependencyResultArrivesOnALaterFrameWithTheConfiguredResult) {
  struct Case {
    DependencyStatus configured;
    int delayFrames;
  };
  const std::vector<Case> cases = {{DependencyStatus::Available, 1},
                                   {DependencyStatus::UnavailableMissing, 3},
                                   {DependencyStatus::UnavailableUpdateRequired, 2},
                                   {DependencyStatus::UnavailableOther, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(analytics::toString(c.configured));
    Service& service = Service::instance();
    // One service is used for all the cases, so both settings are replaced each time before
    // asking.
    service.setDependencyResult(c.configured);
    service.setDependencyDelayFrames(c.delayFrames);
    rt.step();
    const auto askedIn = engine::Time::frameCount();
    std::optional<DependencyStatus> got;
    std::uint64_t gotIn = 0;
    analytics::checkAndFixDependenciesAsync([&](DependencyStatus s) {
      got = s;
      gotIn = engine::Time::frameCount();
    });
    EXPECT_FALSE(got.has_value());
    // Exactly as many frames as the answer takes. The callback writes to locals of this loop pass,
    // so it has to have run before the pass ends.
    rt.stepFrames(c.delayFrames + 1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.configured);
    EXPECT_GT(gotIn, askedIn);
    EXPECT_EQ(gotIn, askedIn + static_cast<std::uint64_t>(c.delayFrames) + 1);
  }
}

TEST_F(AnalyticsTest, StatusNamesRoundTripForRunOptions) {
  // Walks the enum by number, which relies on its values running without gaps from 0 to
  // `UnavailableOther`. A status added after that one would need the bound moved.
  for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
    const auto status = static_cast<DependencyStatus>(i);
    EXPECT_EQ(analytics::parseDependencyStatus(analytics::toString(status)), status);
  }
  // Matching is case-sensitive, and an unknown name gives an empty result and not some default
  // status.
  EXPECT_FALSE(analytics::parseDependencyStatus("available").has_value());
}

// An event logged while collection is off is lost for good: turning it on again does not bring it
// back, and it only shows up in the dropped counter.
TEST_F(AnalyticsTest, EventsWhileCollectionIsOffAreNeitherKeptNorWritten) {
  Service& service = Service::open(folder.path());
  analytics::setAnalyticsCollectionEnabled(false);
  analytics::logEvent("LOST");
  analytics::setAnalyticsCollectionEnabled(true);
  analytics::logEvent("KEPT");
  EXPECT_EQ(service.eventNames(), std::vector<std::string>{"KEPT"});
  EXPECT_EQ(service.droppedWhileDisabled(), 1u);
  expectWholeJsonLines(folder.file(), 1);
}

TEST_F(AnalyticsTest, BadNamesAreDroppedWithOneLineEach) {
  Service& service = Service::open(folder.path());
  struct Case {
    std::string name;
    std::vector<Parameter> parameters;
    std::string reason;
  };
  // The lengths are one past their limits: 101 characters for a name, 501 for a value and 26
  // parameters. A single bad parameter drops the whole event.
  const std::vector<Case> cases = {
      {"", {}, "is empty"},
      {std::string(101, 'A'), {}, "longer than 100"},
      {"TAB\tNAME", {}, "printable ASCII"},
      {"firebase_open", {}, "reserved prefix"},
      {"OK_NAME", {{"", "v"}}, "parameter name"},
      {"OK_NAME", {{"p", std::string(501, 'x')}}, "longer than 500"},
      {"OK_NAME", std::vector<Parameter>(26, {"p", "v"}), "at most 25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Cleared for each case, so the count of 1 belongs to this event alone.
    log.lines.clear();
    analytics::logEvent(c.name, c.parameters);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains(c.reason)) << log.lines[0].text;
  }
  EXPECT_TRUE(service.events().empty());
  // Refused events must not reach the file either, not even as an empty line.
  expectWholeJsonLines(folder.file(), 0);
}

// Guards against name checks that are too strict. Spaces, an equals sign and a trailing space are
// accepted, and the names are kept exactly as given.
TEST_F(AnalyticsTest, TheGamesOwnEventNamesAreAccepted) {
  const std::vector<std::string> names = {
      "USER_CLICKED0 LEVEL", "USER_CLICKED_CONTROL_CHANGE_GAMEPLAY_BUTTON",
      "USER_CLICKED_VEHICLE_sELECTION_BACK_BUTTON", "adValue.CurrencyCode = ", "Ad Action = Show"};
  for (const auto& name : names) {
    analytics::logEvent(name, ", Ad Type = RewardedInterstitial ",
                        ", RewardedInterstitial Ad Id = ca-app-pub-0000000000000000/0000000000");
  }
  EXPECT_EQ(Service::instance().eventNames(), names);
  EXPECT_TRUE(log.lines.empty());
}

// Thirty minutes are read back as 1800000 ms. The second half passes a property name with a space
// and a negative timeout: each logs one line and leaves the earlier values as they were.
TEST_F(AnalyticsTest, UserPropertiesAndSessionTimeout) {
  Service& service = Service::instance();
  analytics::setUserProperty(analytics::kUserPropertySignUpMethod, "Google");
  analytics::setSessionTimeoutDuration(std::chrono::minutes(30));
  EXPECT_EQ(service.userProperties().at(analytics::kUserPropertySignUpMethod), "Google");
  EXPECT_EQ(service.sessionTimeout(), std::chrono::milliseconds(1800000));

  analytics::setUserProperty("sign up", "x");
  analytics::setSessionTimeoutDuration(std::chrono::milliseconds(-1));
  EXPECT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(service.userProperties().size(), 1u);
  EXPECT_EQ(service.sessionTimeout(), std::chrono::milliseconds(1800000));
}

// The file holds one whole line and a second that stops in the middle of its time. Opening must
// cut that rest away, or the next event would be glued to it and spoil both. One old and one new
// line remain.
TEST_F(AnalyticsTest, ATornLastLineIsCutOffWhenOpened) {
  {
    std::ofstream out(folder.file());
    out << R"({"time":"2024-01-01T00:00:00.000Z","event":"OLD","params":{}})" << '\n'
        << R"({"time":"2024-01-01T00:00:01.0)";
  }
  Service::open(folder.path());
  EXPECT_TRUE(log.contains("torn line"));
  analytics::logEvent("NEW");
  expectWholeJsonLines(folder.file(), 2);
}

TEST_F(AnalyticsTest, AShortWriteIsTakenBackSoTheFileKeepsWholeLines) {
  Service& service = Service::open(folder.path());
  analytics::logEvent("BEFORE");
  const auto size = fs::file_size(folder.file());

  // Let the file grow by only a few bytes: the next line is cut short by the
  // system and must not stay half written.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going past the limit raises SIGXFSZ, which ends the process by default. Ignoring it lets the
  // write come up short, so the service can deal with it.
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard one stays as it was, which is what allows the old
  // limit to be restored below.
  rlimit small = saved;
  small.rlim_cur = size + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  analytics::logEvent("CUT_SHORT_BY_THE_FILE_SIZE_LIMIT", "p", std::string(100, 'x'));
  // Restored right after the event, because the limit holds for the whole process and would also
  // cut the later write.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  // The same size as before the event means that the few bytes that did fit were removed again.
  // Otherwise AFTER would follow on a half line and the file would not hold two whole ones.
  EXPECT_EQ(fs::file_size(folder.file()), size);
  EXPECT_TRUE(log.contains("short write"));
  analytics::logEvent("AFTER");
  expectWholeJsonLines(folder.file(), 2);
  // The in-memory record still has all three: the file is the one that failed.
  EXPECT_EQ(service.events().size(), 3u);
}

}  // namespace
