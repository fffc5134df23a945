// Frame-time statistics for measuring the running program: the median time of the recent frames, how many
// were drawn and how many kept the picture shown, and the frame skip, written to a file now and then.
//
//   FrameStats st(path);                        // path from KESTRODYN_FRAME_STATS
//   each frame: st.Record(w.LastFrameNanos, drawn, kept);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrodyn::frontend {

inline constexpr const char* kFrameStatsEnv = "KESTRODYN_FRAME_STATS";

class FrameStats {
 public:
  static constexpr size_t kWindow = 300;
  static constexpr int64_t kWriteEvery = 30;

  explicit FrameStats(std::string path) : path_(std::move(path)) { times_.reserve(kWindow); }
  // lastNanos is the time the previous frame took; drawn and kept count frames since the window was made.
  void Record(int64_t lastNanos, int64_t drawn, int64_t kept);
  // The median of the last kWindow frame times, in nanoseconds; 0 before any.
  int64_t MedianNanos() const;
  // One line: the counts, the median in ms, FrameSkip and its default.
  std::string Line() const;

 private:
  std::string path_;
  std::vector<int64_t> times_;
  size_t next_ = 0;
  int64_t frames_ = 0, drawn_ = 0, kept_ = 0;
};

}  // namespace kestrodyn::frontend
