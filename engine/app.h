#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class Platform { Android, Desktop, Editor };

const char* toString(Platform platform);

// Facts about the app and the device it runs on, set by the front end.
struct AppState {
  Platform platform = Platform::Android;
  int systemMemoryMb = 4096;
  int refreshRate = 60;
  int targetFrameRate = -1;
  int vSyncCount = 1;
  int sleepTimeout = -2;  // the system's setting
  bool focused = true;
  bool paused = false;
  bool quitRequested = false;
  std::string version = "0.1.0";
  std::vector<std::string> openedUrls;
  // The front end's way to open an address (a browser on the desktop).
  std::function<void(const std::string&)> urlOpener;
};

class App {
 public:
  static Platform platform();
  static bool isMobile();
  static const std::string& version();
  static void quit();
  static bool quitRequested();
  static bool isFocused();
  static bool isPaused();
  static void setTargetFrameRate(int fps);
  static int targetFrameRate();
  // Records the address and hands it to the front end's opener; never
  // through a shell.
  static void openUrl(const std::string& url);
  static const std::vector<std::string>& openedUrls();
};

class Device {
 public:
  static constexpr int kNeverSleep = -1;
  static int systemMemorySize();
  static int refreshRate();
  static int vSyncCount();
  static void setVSyncCount(int count);
  static int sleepTimeout();
  static void setSleepTimeout(int timeout);
};

// An address the system browser may open: http(s), mailto or market links
// without control characters.
bool isOpenableUrl(const std::string& url);
// Starts the desktop's opener (xdg-open) with the address as one argument.
bool launchSystemOpener(const std::string& url);

}  // namespace engine
