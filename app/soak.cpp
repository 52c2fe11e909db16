/*
 * Plays the game program once for each seed of a range, several child processes at a time, and
 * sums up how the runs went. Each child gets a folder of its own, named by its seed, for its
 * output, trace, recorded inputs and summary. One loop starts children while there are free
 * places, collects those that ended and kills those that run too long. Once the last is collected,
 * the summaries are read back from the folders and added into one JSON report, from which a
 * separate script can make a page.
 */
#include "app/soak.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/numbers.h"
#include "app/run_summary.h"

#ifndef TUMBLO_SOURCE_DIR
// Without a definition from the build, the plot script is looked for under the current directory.
#define TUMBLO_SOURCE_DIR "."
#endif

namespace app {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using Clock = std::chrono::steady_clock;

// How one run ended. A run killed for taking too long normally has `signal` set as well, so the
// code that describes an outcome tests `hung` first, then `signal`, then the exit code.
struct Outcome {
  std::uint64_t seed = 0;
  int exitCode = -1;  // -1 when a signal ended it
  int signal = 0;
  bool hung = false;
  double wallSeconds = 0.0;
};

// A child not collected yet, kept under its process id. `killed` makes sure the signal is sent
// once and later becomes Outcome::hung.
struct Running {
  std::uint64_t seed = 0;
  Clock::time_point started;
  bool killed = false;
};


// Seeds do not repeat within a range, so no two children share a folder. report uses the same path
// to find what a run left.
fs::path runFolder(const SoakOptions& o, std::uint64_t seed) { return fs::path(o.report) / "runs" / std::to_string(seed); }

// The child's whole command line, with the program itself first as execv expects.
std::vector<std::string> childArguments(const SoakOptions& o, const std::string& program, std::uint64_t seed) {
  const fs::path dir = runFolder(o, seed);
  // Without a bound of its own a run gets 400 game seconds a level, so 3 levels make 1200. This
  // limits the game's clock; runSoak limits real time separately.
  const double bound = o.maxGameSeconds > 0.0 ? o.maxGameSeconds : 400.0 * o.levels;
  std::vector<std::string> args = {program,          "--headless",
                                   "--autoplay",     "--trace-file", (dir / "trace.txt").string(),
                                   "--seed",         std::to_string(seed),
                                   "--levels",       std::to_string(o.levels),
                                   "--max-game-seconds", std::to_string(bound),
                                   "--data-dir",     (dir / "data").string(),
                                   "--summary-json", (dir / "summary.json").string(),
                                   "--record",       (dir / "inputs.rec").string()};
  if (!o.adsProfile.empty()) args.insert(args.end(), {"--ads-profile", o.adsProfile});
  if (!o.content.empty()) args.insert(args.end(), {"--content", o.content});
  return args;
}

// Starts one run and returns its process id, or -1 when fork fails. `program` must be a path, as
// execv does not search PATH.
pid_t start(const SoakOptions& o, const std::string& program, std::uint64_t seed) {
  const fs::path dir = runFolder(o, seed);
  std::error_code ec;
  // Clears what an earlier soak left for this seed. Otherwise a child that dies early would leave
  // the old summary.json to be counted as its own.
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  const std::vector<std::string> args = childArguments(o, program, seed);
  const std::string output = (dir / "output.txt").string();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: its output to its own file, then the game.
  const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // dup2 gives descriptors 1 and 2 without the close-on-exec flag, so they stay open in the game
  // while `fd` itself closes. If the file could not be opened, the child keeps the parent's
  // output.
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
  }
  // The pointers lead into `args`, which stays alive until the program is replaced; execv needs
  // the null at the end.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  // Reached only when execv failed. _exit skips the exit handlers and the stdio buffers copied
  // from the parent, which could otherwise be written twice. 127 is the shell's code for a command
  // that was not found.
  _exit(127);
}

std::string shellQuoted(const std::string& s) {
  if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-=:") == std::string::npos) {
    return s;
  }
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Only builds the text for the report; nothing is replayed here. The replay has its own data
// folder, so the run's own data stays as it was.
std::string replayCommand(const SoakOptions& o, const std::string& program, std::uint64_t seed) {
  const fs::path dir = runFolder(o, seed);
  // Its trace lands next to the run's own, to compare byte for byte.
  return shellQuoted(program) + " --replay " + shellQuoted((dir / "inputs.rec").string()) + " --trace-file " +
         shellQuoted((dir / "replay-trace.txt").string()) + " --data-dir " + shellQuoted((dir / "replay-data").string());
}

void progress(std::size_t done, std::size_t total, int failed, const Outcome& last, bool tty) {
  char line[160];
  // The strings made for the signal and exit texts live until this call returns, so their c_str()
  // pointers hold for it. A longer line is cut to fit the buffer.
  std::snprintf(line, sizeof line, "soak: %zu/%zu runs, %d not clean; seed %llu %s in %.1f s", done, total, failed,
                static_cast<unsigned long long>(last.seed),
                last.hung         ? "hung (killed)"
                : last.signal     ? ("died of signal " + std::to_string(last.signal)).c_str()
                : last.exitCode   ? ("exit " + std::to_string(last.exitCode)).c_str()
                                  : "ok",
                last.wallSeconds);
  if (tty) {
    // On a terminal each report goes back to the start of the line and clears it, so one line is
    // updated in place; the newline comes after the last run. Elsewhere each run gets a line of
    // its own.
    std::fprintf(stderr, "\r\033[K%s", line);
    if (done == total) std::fputc('\n', stderr);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}

// Gives null for a file that is missing or is not valid JSON, as a run that was killed may leave
// it. Parsing is told not to throw, and report goes on without that summary.
Json readJson(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return nullptr;
  Json j = Json::parse(in, nullptr, false);
  return j.is_discarded() ? Json(nullptr) : j;
}

// Adds the counts of `from` into `into`, key by key.
void addCounts(Json& into, const Json& from) {
  if (!into.is_object()) into = Json::object();
  for (const auto& [key, value] : from.items()) {
    if (value.is_object()) {
      addCounts(into[key], value);
    } else if (value.is_number_integer() && (!into.contains(key) || into[key].is_number_integer())) {
      // Whole numbers stay whole, so large sums keep every digit. If either side has a fraction,
      // the branch below adds as double: 1 and 0.5 give 1.5. Strings, booleans and arrays are
      // passed over.
      into[key] = into.value(key, Json(0)).get<std::int64_t>() + value.get<std::int64_t>();
    } else if (value.is_number()) {
      into[key] = into.value(key, Json(0)).get<double>() + value.get<double>();
    }
  }
}

// The share of `part` in the sum of the `whole` counts, and 0 when that sum is 0, which avoids a
// division by zero. With 9 shown and 1 failedToShow, the show failure rate is 1 / (9 + 1) = 0.1.
double rate(const Json& counts, const char* part, std::initializer_list<const char*> whole) {
  double total = 0.0;
  for (const char* w : whole) total += counts.value(w, 0.0);
  return total > 0.0 ? counts.value(part, 0.0) / total : 0.0;
}

// Builds the report from the outcomes and from the summary each run left on disk. A run without a
// readable summary still counts in the exits and has its row, but adds nothing to levels, ads,
// rewards or revenue.
Json report(const SoakOptions& o, const std::string& program, const std::vector<Outcome>& outcomes) {
  Json out;
  out["seeds"] = {o.firstSeed, o.lastSeed};
  out["jobs"] = o.jobs;
  out["levelsPerRun"] = o.levels;
  out["adsProfile"] = o.adsProfile;
  out["runs"] = outcomes.size();
  Json exits = Json::object(), levels = Json::object(), ads = Json::object(), rewards = Json::object();
  // Starts with zeros so that both numbers are in the report even if no run left a summary.
  Json revenue = {{"paidEvents", 0}, {"valueMicros", 0}};
  Json failures = Json::array(), perRun = Json::array();
  for (const Outcome& r : outcomes) {
    const fs::path dir = runFolder(o, r.seed);
    const std::string key = r.hung ? "hung" : r.signal ? "signal " + std::to_string(r.signal) : std::to_string(r.exitCode);
    exits[key] = exits.value(key, 0) + 1;
    const Json s = readJson(dir / "summary.json");
    Json row = {{"seed", r.seed}, {"exitCode", r.exitCode}, {"signal", r.signal}, {"hung", r.hung},
                {"wallSeconds", r.wallSeconds}, {"summary", s.is_null() ? Json(nullptr) : Json("runs/" + std::to_string(r.seed) + "/summary.json")}};
    if (s.is_object()) {
      int completed = 0;
      for (const Json& l : s.value("levels", Json::array())) {
        Json& at = levels[std::to_string(l.value("level", -1))];
        if (!at.is_object()) at = Json::object();
        const bool done = l.value("completed", false);
        completed += done;
        // A level finished on its third attempt adds 1 to completed and 2 to failed; one given up
        // after three adds 3 to failed.
        at["completed"] = at.value("completed", 0) + (done ? 1 : 0);
        // Every try that did not end at the finish is a failed attempt.
        at["failed"] = at.value("failed", 0) + l.value("attempts", 1) - (done ? 1 : 0);
        at["limit"] = l.value("limit", 0.0);
        // Only finished levels give a time, so the list can be shorter than the number of runs.
        if (done) at["seconds"].push_back(l.value("seconds", 0.0));
      }
      addCounts(ads, s.value("ads", Json::object()));
      addCounts(rewards, s.value("rewards", Json::object()));
      addCounts(revenue, s.value("revenue", Json::object()));
      row["levelsCompleted"] = completed;
      row["revenueMicros"] = s["revenue"].value("valueMicros", 0);
      row["stopped"] = s.value("stopped", Json(""));
    }
    // Also true for runs ended by a signal, whose exit code stays -1.
    if (r.exitCode != 0) {
      failures.push_back({{"seed", r.seed}, {"exit", key}, {"stopped", row.value("stopped", Json(""))},
                          {"output", "runs/" + std::to_string(r.seed) + "/output.txt"},
                          {"inputs", "runs/" + std::to_string(r.seed) + "/inputs.rec"},
                          {"trace", "runs/" + std::to_string(r.seed) + "/trace.txt"},
                          {"replay", replayCommand(o, program, r.seed)}});
    }
    perRun.push_back(row);
  }
  // Worked out from the totals after all runs are added, so a run with many requests weighs more
  // than one with few. Averaging the rates of single runs would give another number.
  for (auto& [format, c] : ads.items()) {
    c["fillRate"] = rate(c, "loaded", {"requested"});
    c["loadFailureRate"] = rate(c, "failedToLoad", {"requested"});
    c["showFailureRate"] = rate(c, "failedToShow", {"shown", "failedToShow"});
  }
  out["exits"] = exits;
  out["levels"] = levels;
  out["ads"] = ads;
  out["rewards"] = rewards;
  out["revenue"] = revenue;
  out["failures"] = failures;
  out["perRun"] = perRun;
  return out;
}

}  // namespace

// Takes "7" as the range 7 to 7, and "1-100" as both ends included. On failure *first and *last
// may already have been written.
bool parseSeedRange(const std::string& text, std::uint64_t* first, std::uint64_t* last) {
  const auto dash = text.find('-');
  if (dash == std::string::npos) return parseWhole(text, first) && (*last = *first, true);
  // The order is tested before the subtraction, which would wrap around for unsigned numbers. A
  // difference below 100000 allows at most 100000 seeds.
  return parseWhole(text.substr(0, dash), first) && parseWhole(text.substr(dash + 1), last) && *first <= *last &&
         *last - *first < 100000;
}

// Returns 0 when every run exited with 0, 2 when the report folder cannot be made, and 1 when a
// run was not clean or the report or its page failed. Needs o.jobs of at least 1 and lastSeed not
// below firstSeed, or the loop would have no place to start a run or the total would be wrong.
int runSoak(const SoakOptions& options, const std::string& program) {
  std::error_code ec;
  // Absolute, so the replay commands in the report work from anywhere.
  SoakOptions o = options;
  o.report = fs::absolute(o.report, ec).lexically_normal().string();
  fs::create_directories(fs::path(o.report) / "runs", ec);
  if (ec) {
    std::fprintf(stderr, "tumblo: soak: cannot make the report folder %s: %s\n", o.report.c_str(), ec.message().c_str());
    return 2;
  }
  const bool tty = ::isatty(2);
  const std::size_t total = o.lastSeed - o.firstSeed + 1;
  std::fprintf(stderr, "soak: %zu runs of %d levels on %d jobs into %s\n", total, o.levels, o.jobs, o.report.c_str());
  std::map<pid_t, Running> running;
  std::vector<Outcome> outcomes;
  std::uint64_t next = o.firstSeed;
  bool more = true;
  int failed = 0;
  while (more || !running.empty()) {
    while (more && static_cast<int>(running.size()) < o.jobs) {
      const pid_t pid = start(o, program, next);
      if (pid < 0) {
        std::perror("tumblo: soak: fork");
        // `next` has not moved on, so the same seed is tried again on the next pass, after the
        // children have been looked at.
        break;
      }
      running[pid] = {next, Clock::now(), false};
      // Compares the old value and then steps on, so the last seed is started and ends the supply,
      // even if it is the largest 64-bit number.
      more = next++ < o.lastSeed;
    }
    int status = 0;
    // Does not block: 0 means that children are still running, -1 that there is none to wait for.
    // Both lead to the check of the time limit and a short sleep.
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid <= 0) {
      for (auto& [child, r] : running) {
        const double age = std::chrono::duration<double>(Clock::now() - r.started).count();
        if (!r.killed && age > o.wallSeconds) {
          ::kill(child, SIGKILL);
          // The child stays in the map until waitpid returns it, so it keeps its place among the
          // jobs until it is really gone.
          r.killed = true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    const auto it = running.find(pid);
    if (it == running.end()) continue;
    Outcome out;
    out.seed = it->second.seed;
    out.hung = it->second.killed;
    out.wallSeconds = std::chrono::duration<double>(Clock::now() - it->second.started).count();
    if (WIFEXITED(status)) out.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
    running.erase(it);
    failed += out.exitCode != 0;
    outcomes.push_back(out);
    progress(outcomes.size(), total, failed, out, tty);
  }
  // Runs finish in any order; sorting by seed makes the order in the report independent of that.
  std::sort(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) { return a.seed < b.seed; });
  std::string error;
  const fs::path summary = fs::path(o.report) / "summary.json";
  // Written before the plot script starts, so the JSON report is there even if the page cannot be
  // made.
  if (!writeJsonFile(summary.string(), report(o, program, outcomes), &error)) {
    std::fprintf(stderr, "tumblo: soak: %s\n", error.c_str());
    return 1;
  }
  int code = failed > 0 ? 1 : 0;
  if (o.plots) {
    // The page and its plots come from a script of ours on matplotlib.
    const std::string script = std::string(TUMBLO_SOURCE_DIR) + "/scripts/soak-report";
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Its own first line names Debian's python3, where python3-matplotlib is.
      ::execl(script.c_str(), script.c_str(), o.report.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    // A script that could not be started exits with 127 from the child above and is caught here
    // along with its other failures.
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "tumblo: soak: the HTML page was not made (%s needs python3-matplotlib; scripts/setup)\n",
                   script.c_str());
      code = 1;
    }
  }
  std::fprintf(stderr, "soak: %zu runs, %d not clean; report in %s\n", outcomes.size(), failed,
               (fs::path(o.report) / (o.plots ? "index.html" : "summary.json")).c_str());
  return code;
}

}  // namespace app
