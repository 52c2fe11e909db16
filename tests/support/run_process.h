#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tumblo::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

// Runs a program with arguments (no shell) and collects its output. With
// `fileSizeLimit`, every write past that many bytes fails (as on a full
// disk), and SIGXFSZ is at its default, killing action, as a shell leaves it.
inline ProcessResult runProcess(const std::vector<std::string>& argv,
                                std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  int pipeFds[2];
  ProcessResult result;
  if (pipe(pipeFds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (fileSizeLimit) {
      signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(pipeFds[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The game binary of this build.
inline std::string tumbloBinary() {
  const char* dir = std::getenv("TUMBLO_TEST_BINARY_DIR");
  return std::string(dir ? dir : "build") + "/app/tumblo";
}

}  // namespace tumblo::test
