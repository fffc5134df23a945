// The pcm-out recording of the mixed output: raw signed 8-bit values, written by a task of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::sonterra {

// The audio thread converts each block into a lock-free ring; the writer task
// empties the ring into the file. A failed write stops the recording with a
// message and the sound goes on; a full ring drops the block.
class PcmRecorder {
 public:
  static constexpr size_t kRingBytes = size_t{1} << 20;

  // Creates (empties) the file; clock paces the writer (none: the real clock).
  static Result<std::unique_ptr<PcmRecorder>> Open(const std::string& path, Clock* clock = nullptr);
  ~PcmRecorder();
  PcmRecorder(const PcmRecorder&) = delete;
  PcmRecorder& operator=(const PcmRecorder&) = delete;

  // Audio side: value x 127 truncated toward zero and saturated to -128..127.
  void Push(std::span<const float> block);
  // Stops the writer, writes what is left and closes the file.
  void Close();
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }
  int64_t DroppedBlocks() const { return dropped_.load(std::memory_order_relaxed); }
  static int8_t Byte(float v);

 private:
  PcmRecorder(int fd, Clock* clock);
  void Run(std::stop_token st);
  // Writes everything in the ring; false once the recording has failed.
  bool Drain();

  std::atomic<int> fd_;
  Clock* clock_;
  std::vector<uint8_t> ring_;
  std::atomic<size_t> head_{0};  // written by the audio thread
  std::atomic<size_t> tail_{0};  // written by the writer
  std::atomic<bool> failed_{false};
  std::atomic<int64_t> dropped_{0};
  std::jthread writer_;
};

}  // namespace kestrodyn::sonterra
