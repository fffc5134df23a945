// TaskGroup: short-lived tasks owned by an object, each on a thread of its own, all joined before the owner goes.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrodyn {

// Short-lived tasks owned by an object: each body runs on a thread of its
// own, finished threads are reaped when the next task starts, and the owner's
// destruction waits for the ones still running, so no task outlives what it
// touches. A body that throws is caught and reported on the process log.
class TaskGroup {
 public:
  TaskGroup() = default;
  ~TaskGroup();
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  void Start(std::function<void()> body);
  // Waits until every task started so far has finished.
  void Wait();

 private:
  struct Task {
    std::shared_ptr<std::atomic<bool>> done;
    std::jthread thread;
  };
  void ReapLocked();

  std::mutex mutex_;
  std::vector<Task> tasks_;
};

}  // namespace kestrodyn
