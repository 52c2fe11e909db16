#pragma once

#include <functional>
#include <string>

namespace web {

// The data folder kept in the browser's IndexedDB: mounted at start, loaded
// once, and written back after every save of the store. The browser's
// storage is asynchronous, so writes are queued: one at a time, and a save
// made while one runs is written after it.
class BrowserStorage {
 public:
  using Loaded = std::function<void(bool ok, const std::string& error)>;
  using Failed = std::function<void(const std::string& error)>;

  // Mounts `folder` and fills it from IndexedDB; `loaded` runs once that is
  // done (or has failed: the folder then starts empty).
  static void open(const std::string& folder, Loaded loaded);
  // Writes the folder back to IndexedDB; `failed` hears of a write that did
  // not reach it.
  static void persist();
  static void setFailureHandler(Failed failed);
  // A write is running or waiting (for tests and the page's own checks).
  static bool busy();

  // Called by the page's script when IndexedDB answers.
  static void onLoaded(bool ok, const char* error);
  static void onPersisted(bool ok, const char* error);
};

}  // namespace web
