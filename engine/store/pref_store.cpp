#include "engine/store/pref_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/store/durable_file.h"
#include "engine/log.h"

namespace engine {
namespace {

// Written and then renamed into place, so a crash leaves at most a stale temp
// file, never a half-written prefs.json or prefs.json.bak.
constexpr std::string_view kTempName = "prefs.json.tmp";
constexpr std::string_view kBackupTempName = "prefs.json.bak.tmp";

bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a)) {
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

template <typename T>
const T* find(const PrefValues& values, const std::string& key) {
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

// One thread that writes the latest values handed to it, in order.
class PrefStore::Writer {
 public:
  explicit Writer(PrefStore& store) : store_(store), thread_([this] { run(); }) {}
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void hand(std::string bytes, PrefValues values) {
    {
      std::lock_guard lock(mutex_);
      // Each save is the whole state: one still waiting is simply replaced.
      waiting_ = Job{std::move(bytes), std::move(values)};
    }
    wake_.notify_all();
  }

  std::vector<Written> finished() {
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
  }

  void waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !busy_; });
  }

 private:
  struct Job {
    std::string bytes;
    PrefValues values;
  };

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return waiting_ || stopping_; });
      if (!waiting_) return;
      Job job = std::move(*waiting_);
      waiting_.reset();
      busy_ = true;
      lock.unlock();
      Written written = store_.writeFiles(job.bytes, std::move(job.values));
      lock.lock();
      finished_.push_back(std::move(written));
      busy_ = false;
      idle_.notify_all();
    }
  }

  PrefStore& store_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Job> waiting_;
  std::vector<Written> finished_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is built
};

PrefStore::PrefStore(Report report) : report_(std::move(report)) {}

PrefStore::~PrefStore() { close(); }

void PrefStore::setWriteBehind(bool on) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  on = false;  // no threads in this build
#endif
  if (on == writesBehind()) return;
  if (on) {
    writer_ = std::make_unique<Writer>(*this);
    return;
  }
  finishWrites();
  writer_.reset();
}

void PrefStore::collectWrites() {
  if (!writer_) return;
  for (Written& written : writer_->finished()) took(std::move(written));
}

void PrefStore::finishWrites() {
  if (!writer_) return;
  writer_->waitUntilIdle();
  collectWrites();
}

bool PrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

int32_t PrefStore::getInt(const std::string& key, int32_t def) const {
  const auto* v = find<int32_t>(values_, key);
  return v ? *v : def;
}

float PrefStore::getFloat(const std::string& key, float def) const {
  const auto* v = find<float>(values_, key);
  return v ? *v : def;
}

std::string PrefStore::getString(const std::string& key, const std::string& def) const {
  const auto* v = find<std::string>(values_, key);
  return v ? *v : def;
}

void PrefStore::setInt(const std::string& key, int32_t value) { set(key, value); }
void PrefStore::setFloat(const std::string& key, float value) { set(key, value); }

void PrefStore::setString(const std::string& key, const std::string& value) {
  if (isValidUtf8(value)) {
    set(key, value);
    return;
  }
  // The file is JSON, which holds only UTF-8; better a visible U+FFFD than a
  // save that fails forever.
  emit("preference \"" + escapeForReport(key, true) +
       "\": value is not valid UTF-8; ill-formed bytes replaced with U+FFFD");
  set(key, toValidUtf8(value));
}

void PrefStore::set(const std::string& key, PrefValue value) {
  if (!isValidUtf8(key)) {
    emit("preference key \"" + escapeForReport(key, true) +
         "\" is not valid UTF-8; ill-formed bytes replaced with U+FFFD");
    set(toValidUtf8(key), std::move(value));
    return;
  }
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(key, std::move(value));
  } else if (!sameValue(it->second, value)) {
    it->second = std::move(value);
  } else {
    return;  // unchanged: nothing to save
  }
  dirty_ = true;
  if (listener_.written) listener_.written(key);
}

void PrefStore::deleteKey(const std::string& key) {
  if (values_.erase(key) != 0) dirty_ = true;
}

void PrefStore::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

void PrefStore::emit(const std::string& line) const {
  if (report_) {
    report_(line);
  } else {
    writeStderr(LogLevel::Error, line);
  }
}

bool PrefStore::open(const std::filesystem::path& folder) {
  close();
  if (folder.empty()) {
    emit("cannot open preferences: no data folder (set --data-dir or TUMBLO_DATA_DIR)");
    return false;
  }
  std::string error;
  std::string note;
  if (!createFolders(folder, 0700, error) || !tightenFolder(folder, note, error)) {
    emit("cannot use data folder " + folder.string() + ": " + error);
    return false;
  }
  if (!note.empty()) emit(note);
  switch (lock_.tryLock(folder / kLockName, error)) {
    case FileLock::Result::Locked:
      break;
    case FileLock::Result::Busy:
      emit("data folder " + folder.string() +
           " is in use by another TUMBLO game; only one game may use a data folder at a time");
      return false;
    case FileLock::Result::Failed:
      emit("cannot use data folder " + folder.string() + ": " + error);
      return false;
  }
  folder_ = folder;
  // Left by a save that was cut short; we hold the lock, so they are ours.
  removeFile(pathOf(kTempName));
  removeFile(pathOf(kBackupTempName));
  load();
  // Whichever file it came from, that is what a next launch reads too.
  onDisk_ = values_;
  return true;
}

void PrefStore::close() {
  finishWrites();
  lock_.release();
  folder_.clear();
}

std::vector<std::string> PrefStore::unsavedKeys() const {
  std::vector<std::string> keys;
  if (!isOpen()) return keys;
  for (const auto& [key, value] : values_) {
    auto it = onDisk_.find(key);
    if (it == onDisk_.end() || !sameValue(it->second, value)) keys.push_back(key);
  }
  for (const auto& [key, value] : onDisk_) {
    if (!values_.count(key)) keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

void PrefStore::load() {
  values_.clear();
  onDisk_.clear();
  dirty_ = false;
  saveFailing_ = false;
  const bool haveBackup = pathExists(pathOf(kBackupName));
  const std::string next = haveBackup ? "loading " + std::string(kBackupName) + " instead"
                                      : "no backup, starting with empty preferences";
  const LoadResult main = loadFile(kFileName, next);
  mainIsGood_ = main == LoadResult::Loaded;
  if (main == LoadResult::Loaded || !haveBackup) return;  // missing and no backup: fresh install
  if (loadFile(kBackupName, "starting with empty preferences") != LoadResult::Loaded) return;
  if (main == LoadResult::Missing) {
    emit(pathOf(kFileName).string() + " is missing; loaded " + std::string(kBackupName));
  }
  // Loaded from the backup: the next save must write prefs.json again.
  dirty_ = true;
}

PrefStore::LoadResult PrefStore::loadFile(std::string_view name, std::string_view fallback) {
  const auto path = pathOf(name);
  FileRead read = readWholeFile(path);
  if (read.status == FileRead::Status::Missing) return LoadResult::Missing;
  std::string problem = read.error;
  if (read.status == FileRead::Status::Ok) {
    if (auto parsed = parsePrefs(read.bytes, problem)) {
      values_ = std::move(*parsed);
      return LoadResult::Loaded;
    }
  }
  std::string error;
  auto aside = setAside(name, error);
  const std::string outcome = aside ? "set aside as " + *aside
                                    : "could not set it aside (" + error + ")";
  emit(path.string() + " " + (read.status == FileRead::Status::Ok ? "is unusable: " : "") +
       problem + "; " + outcome + "; " + std::string(fallback));
  return LoadResult::Unusable;
}

std::optional<std::string> PrefStore::setAside(std::string_view name, std::string& error) {
  // Set aside, never delete: the player (or we) may still recover it.
  const std::string base = std::string(name) + ".corrupt-" + utcStamp(std::time(nullptr));
  std::string aside = base;
  for (int n = 2; pathExists(pathOf(aside)) && n < 10000; ++n) {
    aside = base + "-" + std::to_string(n);
  }
  if (!renamePath(pathOf(name), pathOf(aside), error)) return std::nullopt;
  return aside;
}

bool PrefStore::save() {
  if (!isOpen() || !dirty_) return writer_ ? !saveFailing_ : true;
  std::string bytes = serializePrefs(values_);
  if (!writer_) return took(writeFiles(bytes, values_));
  writer_->hand(std::move(bytes), values_);
  // Written or not, what was handed on is no longer waiting for a save; a
  // failed write marks it again when collected.
  dirty_ = false;
  if (listener_.saved) listener_.saved();
  return !saveFailing_;
}

PrefStore::Written PrefStore::writeFiles(const std::string& bytes, PrefValues values) {
  Written out;
  out.values = std::move(values);
  const auto file = pathOf(kFileName);
  const auto temp = pathOf(kTempName);
  const auto backup = pathOf(kBackupName);
  const auto backupTemp = pathOf(kBackupTempName);
  std::string& error = out.error;
  // Order matters for crashes: the new file is complete on disk before any
  // name changes; the backup is a second name of the current file, put in
  // place by rename; only then does prefs.json switch to the new file.
  bool ok = writeFileSynced(temp, bytes, error);
  if (ok && pathExists(file)) {
    if (mainIsGood_) {
      ok = linkOrCopyFile(file, backupTemp, error) && renamePath(backupTemp, backup, error);
    } else if (auto aside = setAside(kFileName, error)) {
      // An unusable file that could not be moved at load: never save over it,
      // and never let it become the backup.
      out.notes.push_back(file.string() + " was unusable; set aside as " + *aside + " before saving");
    } else {
      ok = false;
    }
  }
  ok = ok && renamePath(temp, file, error) && syncFolder(folder_, error);
  if (!ok) {
    removeFile(temp);
    removeFile(backupTemp);
  } else {
    mainIsGood_ = true;
  }
  out.ok = ok;
  return out;
}

bool PrefStore::took(Written written) {
  for (const std::string& note : written.notes) emit(note);
  const auto file = pathOf(kFileName);
  if (!written.ok) {
    // Once, not at every flush: a full disk stays full for a while.
    if (!saveFailing_) {
      emit("cannot save " + file.string() + ": " + written.error +
           "; the values stay in memory, prefs.json keeps the last good save, and every later "
           "save tries again");
    }
    saveFailing_ = true;
    dirty_ = true;
    return false;
  }
  if (saveFailing_) emit("saved " + file.string() + " again; nothing is lost");
  saveFailing_ = false;
  onDisk_ = std::move(written.values);
  if (!writer_) {
    dirty_ = false;
    if (listener_.saved) listener_.saved();
  } else if (onDisk_ == values_) {
    dirty_ = false;  // a failure collected before this write marked it again
  }
  return true;
}

}  // namespace engine
