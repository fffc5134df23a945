// The headless parts of the frame path's unchanged-frame check: the camera digests (two per shown slot each
// frame) and the frame statistics.
//
//   build/bench/kd_frame_bench
#include <benchmark/benchmark.h>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "frontend/frame_stats.h"
#include "vantor/persp_camera.h"

namespace kestrodyn {
namespace {

void BM_CameraViewSignature(benchmark::State& state) {
  auto mm = memory::NewMemoryMap();
  vantor::PerspCamera cam(*mm, 0, memory::cell::GFXCameraRecords, 60, 1.458, 12750, 15000, {699.84, 480, 0});
  for (auto _ : state) {
    benchmark::DoNotOptimize(cam.ViewSignature());
    benchmark::DoNotOptimize(cam.Moving());
  }
}
BENCHMARK(BM_CameraViewSignature);

void BM_FrameStatsRecord(benchmark::State& state) {
  frontend::FrameStats st("");
  int64_t n = 0;
  for (auto _ : state) {
    ++n;
    st.Record(500000 + n % 1000, n, n);
  }
  benchmark::DoNotOptimize(st.MedianNanos());
}
BENCHMARK(BM_FrameStatsRecord);

}  // namespace
}  // namespace kestrodyn
