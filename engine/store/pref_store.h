#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/file_lock.h"
#include "engine/store/pref_format.h"

namespace engine {

// The player's preferences: string keys to int32, float or string. Reads and
// writes work on memory; save() persists to prefs.json in the data folder so
// that a crash at any moment leaves exactly one complete saved state on disk.
class PrefStore {
 public:
  using Report = std::function<void(std::string_view)>;

  static constexpr std::string_view kFileName = "prefs.json";
  static constexpr std::string_view kBackupName = "prefs.json.bak";
  static constexpr std::string_view kLockName = "prefs.lock";

  // `report` receives every problem as one line; without one, lines go to stderr.
  explicit PrefStore(Report report = {});
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool hasKey(const std::string& key) const;
  // A read of a missing key, or of a key stored with another type, gives `def`.
  int32_t getInt(const std::string& key, int32_t def = 0) const;
  float getFloat(const std::string& key, float def = 0.0f) const;
  std::string getString(const std::string& key, const std::string& def = "") const;

  // A key holds one type; setting another type replaces the old value.
  void setInt(const std::string& key, int32_t value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);
  void deleteKey(const std::string& key);
  void deleteAll();

  // Binds the store to `folder` (created 0700 when missing), locks it against
  // a second game and loads prefs.json, replacing the values in memory.
  // Returns false, after one report line, when the folder cannot be used or
  // is in use. Until open() succeeds the store lives in memory only.
  bool open(const std::filesystem::path& folder);
  // Releases the folder without saving (as does destruction); the values
  // stay in memory.
  void close();
  bool isOpen() const { return lock_.held(); }

  // Writes the values if they changed since the last save. Returns false
  // when the write fails; the values stay in memory, prefs.json stays the
  // last good file and every later save tries again. The first failure of a
  // run of them is reported in one line with the reason; the first success
  // after them in another. Without a folder: no-op, true.
  // Writing behind, the values are handed to the writer and save() returns
  // at once: false only when the last write that finished failed.
  bool save();

  // Saves go to a thread of their own, so a frame never waits for the disk
  // (a save is two flushes to the device). The files are written in the
  // same order and the same way, so a kill still leaves one complete state;
  // a save handed on while an earlier one still waits replaces it. Off, the
  // writer finishes first. Where threads are missing it stays off.
  void setWriteBehind(bool on);
  bool writesBehind() const { return writer_ != nullptr; }
  // Reports the writes that have finished since the last call: failures,
  // recovery, and what is now on disk (once a frame).
  void collectWrites();
  // Waits for every save handed on, then collects them.
  void finishWrites();

  bool dirty() const { return dirty_; }
  // True from a failed save until a save succeeds.
  bool saveFailing() const { return saveFailing_; }
  // Keys whose value in memory is not the one on disk (set, changed or
  // deleted since the last load or successful save), sorted. Empty without
  // a folder.
  std::vector<std::string> unsavedKeys() const;

  // Told of every change of a value and of every save that wrote the file,
  // or that was handed to the writer (for traces); nothing is told of writes
  // that change nothing.
  struct Listener {
    std::function<void(const std::string& key)> written;
    std::function<void()> saved;
  };
  void setListener(Listener listener) { listener_ = std::move(listener); }
  std::filesystem::path folder() const { return folder_; }
  const PrefValues& values() const { return values_; }

 private:
  void set(const std::string& key, PrefValue value);
  void emit(const std::string& line) const;
  enum class LoadResult { Loaded, Missing, Unusable };
  void load();
  // Loads one file into values_. An unusable file is set aside and reported
  // in one line that ends with `fallback`, what happens next.
  LoadResult loadFile(std::string_view name, std::string_view fallback);
  // Renames `name` to a free name.corrupt-<UTC time>; returns that name.
  std::optional<std::string> setAside(std::string_view name, std::string& error);
  std::filesystem::path pathOf(std::string_view name) const { return folder_ / name; }
  // What one save did on disk, reported on the game's thread.
  struct Written {
    bool ok = false;
    std::string error;
    std::vector<std::string> notes;
    PrefValues values;
  };
  // Puts `bytes` on disk as prefs.json, keeping the former one as the backup.
  Written writeFiles(const std::string& bytes, PrefValues values);
  bool took(Written written);
  class Writer;

  Report report_;
  Listener listener_;
  PrefValues values_;
  // What the files on disk hold, as of the last load or successful save.
  PrefValues onDisk_;
  bool dirty_ = false;
  bool saveFailing_ = false;
  // prefs.json is a file we loaded or wrote, so it may become the backup.
  bool mainIsGood_ = false;
  std::filesystem::path folder_;
  FileLock lock_;
  // Declared last: it goes first, finishing its writes while the rest stands.
  std::unique_ptr<Writer> writer_;
};

}  // namespace engine
