// WAV files as programs name them: any bytes open or are refused, and an
// opened file reads exactly the sample count its header gave, each in -1..1.

#include <cmath>
#include <cstdint>
#include <vector>

#include "decoding/wav/wav_reader.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto reader = wav::Reader::Open({data, size});
  if (!reader.Ok()) return 0;
  wav::Reader& r = **reader;
  KD_FUZZ_CHECK(r.Channels() > 0 && r.SampleRate() > 0 && r.Samples() >= 0);
  KD_FUZZ_CHECK(static_cast<uint64_t>(r.Samples()) * static_cast<uint64_t>(r.BitsPerSample()) / 8 <= size);
  (void)r.Duration();
  int64_t total = 0;
  for (;;) {
    const std::vector<float> got = r.Read(4096);
    if (got.empty()) break;
    for (float v : got) KD_FUZZ_CHECK(std::isfinite(v) && v >= -1.0f && v <= 1.0f);
    total += static_cast<int64_t>(got.size());
  }
  KD_FUZZ_CHECK(total == r.Samples());
  return 0;
}
