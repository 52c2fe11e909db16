#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread by other threads (SDK callbacks). The only
// lock in the game is this queue's; the tasks themselves run between frames.
class TaskQueue {
 public:
  void post(std::function<void()> task);
  // Runs the tasks queued so far; tasks posted meanwhile wait a frame.
  template <class Guard>
  void drain(Guard&& guard) {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(tasks_);
    }
    for (auto& task : batch) guard(task);
  }
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
