// FrameStats: recording each frame's time in a rolling window, its median, and the line written to the file.
#include "frontend/frame_stats.h"

#include <algorithm>
#include <span>

#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "utils/files.h"

namespace kestrodyn::frontend {

void FrameStats::Record(int64_t lastNanos, int64_t drawn, int64_t kept) {
  drawn_ = drawn;
  kept_ = kept;
  // The first call has no previous frame.
  if (frames_++ > 0) {
    if (times_.size() < kWindow)
      times_.push_back(lastNanos);
    else
      times_[next_] = lastNanos;
    next_ = (next_ + 1) % kWindow;
  }
  if (path_.empty() || frames_ % kWriteEvery != 0) return;
  const std::string line = Line() + "\n";
  (void)utils::WriteBinaryFile(path_, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
}

int64_t FrameStats::MedianNanos() const {
  if (times_.empty()) return 0;
  std::vector<int64_t> t = times_;
  auto mid = t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2);
  std::nth_element(t.begin(), mid, t.end());
  return *mid;
}

std::string FrameStats::Line() const {
  return kfmt::Sprintf("frames=%d drawn=%d kept=%d median_ms=%.3f frameskip=%d default=%d", frames_, drawn_, kept_,
                       static_cast<double>(MedianNanos()) / 1e6, settings::FrameSkip.load(std::memory_order_relaxed),
                       settings::DefaultFrameSkip.load(std::memory_order_relaxed));
}

}  // namespace kestrodyn::frontend
