#pragma once

#include <functional>
#include <string>

namespace engine {

// The steps the durable file helpers take on the file system, as they
// succeed, for tests that replay a save against a model of what a power cut
// may leave behind.
struct FileOp {
  enum class Kind { Create, Write, SyncFile, Rename, Link, Unlink, SyncFolder };
  Kind kind;
  std::string path;   // the file, or the folder of SyncFolder
  std::string to;     // the new name of Rename and Link
  std::string bytes;  // what Write wrote
};

using FileOpRecorder = std::function<void(const FileOp&)>;

// Every later step goes to `recorder` (none when empty). Main thread only.
void setFileOpRecorder(FileOpRecorder recorder);

}  // namespace engine
