// TaskGroup's threads: each body runs on its own thread, a throw is logged, and finished threads are joined.
#include "base/task_group.h"

#include <atomic>
#include <exception>

#include "base/console.h"

namespace kestrodyn {

// Start and the reaping it does first share one mutex over the task list, and a done flag held
// jointly by the list and the thread tells which threads can be joined at once. Wait empties the
// list under that mutex and joins outside it.
TaskGroup::~TaskGroup() { Wait(); }

void TaskGroup::Start(std::function<void()> body) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(mutex_);
  ReapLocked();
  tasks_.push_back(Task{done, std::jthread([body = std::move(body), done] {
                          try {
                            body();
                          } catch (const std::exception& e) {
                            ProcessLog(std::string("task failed: ") + e.what());
                          } catch (...) {
                            ProcessLog("task failed");
                          }
                          done->store(true, std::memory_order_release);
                        })});
}

void TaskGroup::ReapLocked() {
  std::erase_if(tasks_, [](Task& t) {
    if (!t.done->load(std::memory_order_acquire)) return false;
    t.thread.join();
    return true;
  });
}

void TaskGroup::Wait() {
  std::vector<Task> running;
  {
    std::lock_guard lock(mutex_);
    // Taken out before joining, so a body that calls Start meanwhile can get the mutex instead of
    // deadlocking with this wait.
    running.swap(tasks_);
  }
  for (auto& t : running) t.thread.join();
}

}  // namespace kestrodyn
