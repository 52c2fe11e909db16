#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

// A termination signal only sets a flag; the run stops at the next frame and
// saves what was still in memory.
// HUP comes when the terminal closes, QUIT from Ctrl+\.
TEST(SignalTest, SigtermSavesUnflushedProgressBeforeTheProcessEnds) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    tumblo::test::TempDir dir("tumblo-e2e-signal");
    const std::string script = (dir.path() / "s.txt").string();
    // Opening the Mode 2 list writes "RewardLvl0" without a flush; then the
    // run idles for long enough to be interrupted.
    std::ofstream(script) << "wait-until ProfilePanel 30\npress ProfileAvatarSave\npress LogoSave\n"
                             "press Main_Menu_Buttons:start\npress SelectFun\n"
                             "press Main_Menu_Buttons:mode2\nwait 5000\n";
    const std::string data = (dir.path() / "data").string();
    // No ad fills, so none covers the menu and holds the presses back past
    // the signal.
    const std::string profile = (dir.path() / "no_fill.json").string();
    std::ofstream(profile) << R"({"formats": {"all": {"fillRate": 0}}})";
    const std::string trace = (dir.path() / "trace.txt").string();
    const std::string binary = tumblo::test::tumbloBinary();
    const pid_t pid = fork();
    if (pid == 0) {
      // On the wall clock, so the signal surely lands in the long wait.
      execl(binary.c_str(), binary.c_str(), "--script", script.c_str(), "--data-dir", data.c_str(),
            "--realtime", "--quiet", "--ads-profile", profile.c_str(), "--trace", "--trace-file",
            trace.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Signal once the unflushed write is in memory (the trace is written line
    // by line), however slowly a loaded machine got there.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool written = false;
    while (!written && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream lines(trace);
      for (std::string line; std::getline(lines, line);) {
        if (line.find("set RewardLvl0=1") != std::string::npos) written = true;
      }
    }
    kill(pid, signal);
    ASSERT_TRUE(written) << "the run never opened the Mode 2 list";
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << signal << " instead of stopping";
    EXPECT_NE(WEXITSTATUS(status), 0) << "the script should not have run to its end";

    std::ifstream in(dir.path() / "data" / "prefs.json");
    const auto saved = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(saved.is_discarded());
    EXPECT_EQ(saved["values"]["RewardLvl0"], nlohmann::json({{"int", 1}})) << saved.dump();
  }
}

}  // namespace
