/*
 * Gives game code static access to the app and device state of the current runtime, and opens
 * addresses outside the app. The getters and setters read and write that runtime's AppState, so
 * they need a current runtime and their answers change with it. Quitting only raises a flag for
 * others to read. Addresses pass isOpenableUrl() before they are recorded and handed to the
 * opener, and launchSystemOpener() checks again because it can be called directly.
 */
#include "engine/app.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/store/pref_format.h"

extern char** environ;

namespace engine {

const char* toString(Platform platform) {
  switch (platform) {
    case Platform::Android: return "android";
    case Platform::Desktop: return "desktop";
    case Platform::Editor: return "editor";
  }
  return "?";
}

namespace {
AppState& a() { return Runtime::current().app(); }
}  // namespace

Platform App::platform() { return a().platform; }
bool App::isMobile() { return a().platform == Platform::Android; }
const std::string& App::version() { return a().version; }
void App::quit() { a().quitRequested = true; }
bool App::quitRequested() { return a().quitRequested; }
bool App::isFocused() { return a().focused; }
bool App::isPaused() { return a().paused; }
void App::setTargetFrameRate(int fps) { a().targetFrameRate = fps; }
int App::targetFrameRate() { return a().targetFrameRate; }

void App::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    // Echoed escaped: the address may carry a newline or a terminal escape.
    Log::error("refusing to open address '" + escapeForReport(url) + "': not a web, mail or store link");
    return;
  }
  // Recorded before the opener runs and even when none is set, so the list shows what was asked
  // for, not what was opened.
  a().openedUrls.push_back(url);
  if (a().urlOpener) a().urlOpener(url);
}

const std::vector<std::string>& App::openedUrls() { return a().openedUrls; }

int Device::systemMemorySize() { return a().systemMemoryMb; }
int Device::refreshRate() { return a().refreshRate; }
int Device::vSyncCount() { return a().vSyncCount; }
void Device::setVSyncCount(int count) { a().vSyncCount = count; }
int Device::sleepTimeout() { return a().sleepTimeout; }
void Device::setSleepTimeout(int timeout) { a().sleepTimeout = timeout; }

bool isOpenableUrl(const std::string& url) {
  static const char* const kSchemes[] = {"http://", "https://", "mailto:", "market://"};
  const bool schemeOk = std::any_of(std::begin(kSchemes), std::end(kSchemes),
                                    [&](const char* s) { return url.rfind(s, 0) == 0; });
  const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
    // control characters without the cast.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  return schemeOk && clean && url.size() < 4096;
}

bool launchSystemOpener(const std::string& url) {
  if (!isOpenableUrl(url)) return false;
  // The address is one argv entry of xdg-open: no shell ever sees it.
  std::string program = "xdg-open";
  // argv takes pointers to mutable chars, hence the local copies.
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp looks the program up in PATH and returns an error number, with 0 for success.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    Log::error("could not start xdg-open to open " + url);
    return false;
  }
  // Reap it off the main thread so no zombie is left behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  // True means that the process was started, not that the address was opened.
  return true;
}

}  // namespace engine
