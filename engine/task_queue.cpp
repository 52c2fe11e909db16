/*
 * Both calls take the mutex under which drain swaps the list out.
 */
#include "engine/task_queue.h"

namespace engine {

void TaskQueue::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
}

std::size_t TaskQueue::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.size();
}

}  // namespace engine
