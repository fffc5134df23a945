// The pcm-out recorder: mixed blocks turned into signed bytes in a ring and written to the file by its own task.
#include "sonterra/pcm_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/clock.h"
#include "base/console.h"
#include "fmt/kfmt.h"

namespace kestrodyn::sonterra {

// Turns float samples into signed bytes, passes them through a lock-free ring and writes them to a
// file from a separate thread. Push is the producer and moves only head_; Drain is the consumer
// and moves only tail_, so each side may have one thread at a time. Run calls Drain every few
// milliseconds, and Close joins that thread before it drains the remainder itself. Once failed_ is
// set, Push and Drain do nothing more.
int8_t PcmRecorder::Byte(float v) {
  const float p = std::trunc(v * 127.0f);
  if (std::isnan(p)) return 0;
  if (p > 127.0f) return 127;
  if (p < -128.0f) return -128;
  return static_cast<int8_t>(p);
}

Result<std::unique_ptr<PcmRecorder>> PcmRecorder::Open(const std::string& path, Clock* clock) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Error("open " + path + ": " + std::strerror(errno));
  return std::unique_ptr<PcmRecorder>(new PcmRecorder(fd, clock != nullptr ? clock : &SystemClock()));
}

PcmRecorder::PcmRecorder(int fd, Clock* clock) : fd_(fd), clock_(clock), ring_(kRingBytes) {
  writer_ = std::jthread([this](std::stop_token st) { Run(st); });
}

PcmRecorder::~PcmRecorder() { Close(); }

void PcmRecorder::Push(std::span<const float> block) {
  if (failed_.load(std::memory_order_relaxed) || fd_ < 0) return;
  const size_t head = head_.load(std::memory_order_relaxed);
  const size_t tail = tail_.load(std::memory_order_acquire);
  // Both counters run on past the ring size, so their difference is the number of unread bytes. A
  // block that does not fit is dropped whole, which keeps unread bytes from being overwritten.
  if (kRingBytes - (head - tail) < block.size()) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  for (size_t i = 0; i < block.size(); i++)
    ring_[(head + i) & (kRingBytes - 1)] = static_cast<uint8_t>(Byte(block[i]));
  // Stored after the bytes are in place, so that Drain's acquire load of head_ finds them
  // complete.
  head_.store(head + block.size(), std::memory_order_release);
}

bool PcmRecorder::Drain() {
  while (!failed_.load(std::memory_order_relaxed)) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t head = head_.load(std::memory_order_acquire);
    if (head == tail) return true;
    const size_t at = tail & (kRingBytes - 1);
    // One write stops at the ring's physical end: with 10 bytes pending and 6 left before the end,
    // it offers 6 and the next pass the other 4.
    const size_t n = std::min(head - tail, kRingBytes - at);
    const ssize_t w = ::write(fd_, ring_.data() + at, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      const std::string why = w < 0 ? std::strerror(errno) : "nothing written";
      failed_.store(true, std::memory_order_relaxed);
      kfmt::RPrintf("pcm-out: write failed (%s); recording stopped\n", why);
      return false;
    }
    kfmt::Printf("%d/%d samples\n", w, n);
    // Advances by the count really written, so a short write is continued on the next pass.
    tail_.store(tail + static_cast<size_t>(w), std::memory_order_release);
  }
  return false;
}

void PcmRecorder::Run(std::stop_token st) {
  // An exception that left the thread's function would end the whole process.
  try {
    while (!st.stop_requested()) {
      if (!Drain()) return;
      clock_->Sleep(std::chrono::milliseconds(5));
    }
  } catch (const std::exception& e) {
    ProcessLog(std::string("pcm-out writer: ") + e.what());
  } catch (...) {
    ProcessLog("pcm-out writer: unknown exception");
  }
}

void PcmRecorder::Close() {
  if (writer_.joinable()) {
    writer_.request_stop();
    writer_.join();
  }
  if (fd_ < 0) return;
  Drain();
  if (!failed_.load(std::memory_order_relaxed) && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
    kfmt::RPrintf("pcm-out: %s\n", std::strerror(errno));
  if (::close(fd_) != 0 && !failed_.load(std::memory_order_relaxed))
    kfmt::RPrintf("pcm-out: close failed (%s)\n", std::strerror(errno));
  fd_ = -1;
}

}  // namespace kestrodyn::sonterra
