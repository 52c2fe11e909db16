// Power loss, not just a killed process: a SIGKILL leaves the page cache,
// a power cut does not. The store's saves are recorded step by step; for
// every point a power cut could strike, every state the file system may
// legally leave is built and loaded, and each must be one whole saved state,
// never a mix and never nothing.
//
// The model of the file system (ext4 and its kind, data=ordered):
// - a file's data since its last fsync may be lost, or kept only in part
//   (a prefix of it, or its full length with the data not yet there: zeros);
// - changes to the folder's names (create, rename, link, unlink) since the
//   folder's last fsync may be lost, the latest first: they reach the disk
//   in the order they were made, as the journal commits them.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/store/file_ops_internal.h"
#include "engine/store/pref_store.h"
#include "prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::FileOp;
using engine::PrefStore;
using engine::PrefValues;
using prefs_test::CapturedStore;
using prefs_test::TempFolder;

struct Inode {
  std::string durable;  // what a power cut cannot take
  std::string current;  // what the game sees
};

// One folder of names pointing at inodes.
class ModelFolder {
 public:
  // The folder as the disk holds it after a clean shutdown.
  void adopt(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string bytes = prefs_test::readBytes(entry.path());
      const int inode = newInode(bytes);
      inodes_[inode].durable = bytes;
      durable_[entry.path().filename().string()] = inode;
    }
    current_ = durable_;
  }

  void apply(const FileOp& op) {
    const std::string name = fs::path(op.path).filename().string();
    const std::string to = fs::path(op.to).filename().string();
    switch (op.kind) {
      case FileOp::Kind::Create:
        if (auto it = current_.find(name); it != current_.end()) {
          inodes_[it->second].current.clear();  // O_TRUNC on the file that is there
        } else {
          nameChange({FileOp::Kind::Create, name, "", newInode("")});
        }
        break;
      case FileOp::Kind::Write: inodes_[current_.at(name)].current += op.bytes; break;
      case FileOp::Kind::SyncFile: {
        Inode& inode = inodes_[current_.at(name)];
        inode.durable = inode.current;
        break;
      }
      case FileOp::Kind::Rename:
      case FileOp::Kind::Link: nameChange({op.kind, name, to, -1}); break;
      case FileOp::Kind::Unlink: nameChange({FileOp::Kind::Unlink, name, "", -1}); break;
      case FileOp::Kind::SyncFolder:
        durable_ = current_;
        pending_.clear();
        break;
    }
  }

  // Every folder a power cut now may leave: name → bytes.
  std::vector<std::map<std::string, std::string>> crashStates() const {
    std::vector<std::map<std::string, std::string>> out;
    for (std::size_t kept = 0; kept <= pending_.size(); ++kept) {
      Names names = durable_;
      for (std::size_t i = 0; i < kept; ++i) applyNameChange(names, pending_[i]);
      // Each inode named there may hold any of its possible contents.
      std::vector<std::pair<std::string, std::vector<std::string>>> choices;
      for (const auto& [name, inode] : names) choices.push_back({name, contentsAfterCut(inodes_[inode])});
      std::map<std::string, std::string> state;
      expand(choices, 0, state, out);
    }
    return out;
  }

 private:
  using Names = std::map<std::string, int>;
  struct NameChange {
    FileOp::Kind kind;
    std::string name, to;
    int inode;  // Create: the new file
  };

  int newInode(const std::string& bytes) {
    inodes_.push_back({"", bytes});
    return static_cast<int>(inodes_.size()) - 1;
  }

  void nameChange(const NameChange& change) {
    applyNameChange(current_, change);
    pending_.push_back(change);
  }

  static void applyNameChange(Names& names, const NameChange& c) {
    switch (c.kind) {
      case FileOp::Kind::Create: names[c.name] = c.inode; break;
      case FileOp::Kind::Rename: {
        const int inode = names.at(c.name);
        names.erase(c.name);
        names[c.to] = inode;
        break;
      }
      case FileOp::Kind::Link: names[c.to] = names.at(c.name); break;
      case FileOp::Kind::Unlink: names.erase(c.name); break;
      default: break;
    }
  }

  static std::vector<std::string> contentsAfterCut(const Inode& inode) {
    if (inode.durable == inode.current) return {inode.current};
    const std::string& now = inode.current;
    std::set<std::string> options{inode.durable, "", now.substr(0, now.size() / 2),
                                  std::string(now.size(), '\0'), now};
    return {options.begin(), options.end()};
  }

  static void expand(const std::vector<std::pair<std::string, std::vector<std::string>>>& choices,
                     std::size_t at, std::map<std::string, std::string>& state,
                     std::vector<std::map<std::string, std::string>>& out) {
    if (at == choices.size()) {
      out.push_back(state);
      return;
    }
    for (const std::string& bytes : choices[at].second) {
      state[choices[at].first] = bytes;
      expand(choices, at + 1, state, out);
    }
    state.erase(choices[at].first);
  }

  std::vector<Inode> inodes_;
  Names durable_, current_;
  std::vector<NameChange> pending_;
};

// A recorded step, or the mark that a save has returned true.
struct Step {
  std::optional<FileOp> op;
  int savedState = -1;
};

PrefValues loadState(const std::map<std::string, std::string>& files, std::string* lines) {
  TempFolder folder;
  for (const auto& [name, bytes] : files) prefs_test::writeBytes(folder / name, bytes);
  CapturedStore s;
  EXPECT_TRUE(s.store.open(folder.path()));
  *lines = prefs_test::joined(s.lines);
  return s.store.values();
}

TEST(PrefStoreCrashState, EveryStateAPowerCutCanLeaveLoadsOneWholeSave) {
  // The saved states, in order: 0 is on disk before the recording starts.
  std::vector<PrefValues> states;
  TempFolder folder;
  std::vector<Step> steps;
  {
    CapturedStore s;
    ASSERT_TRUE(s.store.open(folder.path()));
    s.store.setInt("Mode1", 1);
    s.store.setString("PlayerName", "Ada");
    ASSERT_TRUE(s.store.save());
    states.push_back(s.store.values());
  }
  ModelFolder model;
  model.adopt(folder.path());
  {
    CapturedStore s;
    ASSERT_TRUE(s.store.open(folder.path()));
    engine::setFileOpRecorder([&steps](const FileOp& op) { steps.push_back({op, -1}); });
    // Growing and shrinking files, a new key, a changed type, a deleted key.
    const std::vector<std::function<void(PrefStore&)>> edits = {
        [](PrefStore& p) { p.setInt("Points", 250); },
        [](PrefStore& p) { p.setString("PlayerName", std::string(3000, 'n')); },
        [](PrefStore& p) { p.setFloat("Points", 0.5f); p.setInt("Mode1", 2); },
        [](PrefStore& p) { p.deleteKey("PlayerName"); },
    };
    for (const auto& edit : edits) {
      edit(s.store);
      ASSERT_TRUE(s.store.save());
      states.push_back(s.store.values());
      steps.push_back({std::nullopt, static_cast<int>(states.size()) - 1});
    }
    engine::setFileOpRecorder({});
  }
  ASSERT_GT(steps.size(), 20u) << "the saves' steps were recorded";

  int lastSaved = 0;
  int statesLoaded = 0;
  // A power cut before any step, and after each one.
  for (std::size_t at = 0; at <= steps.size(); ++at) {
    if (at > 0) {
      const Step& step = steps[at - 1];
      if (step.op) {
        model.apply(*step.op);
      } else {
        lastSaved = step.savedState;
      }
    }
    for (const auto& files : model.crashStates()) {
      std::string lines;
      const PrefValues loaded = loadState(files, &lines);
      ++statesLoaded;
      int which = -1;
      for (std::size_t k = 0; k < states.size(); ++k) {
        if (loaded == states[k]) which = static_cast<int>(k);
      }
      std::string layout;
      for (const auto& [name, bytes] : files) layout += " " + name + "(" + std::to_string(bytes.size()) + ")";
      ASSERT_GE(which, 0) << "after step " << at << ", files" << layout << ": not one whole save\n" << lines;
      // A save that returned true is on disk: nothing older may come back.
      ASSERT_GE(which, lastSaved) << "after step " << at << ", files" << layout << "\n" << lines;
    }
  }
  EXPECT_GT(statesLoaded, 50) << "the states were enumerated";
}

}  // namespace
