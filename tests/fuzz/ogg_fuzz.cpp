// Ogg Vorbis clips as programs name them: any bytes open or are refused, and
// an opened clip decodes frame by frame to its end or an error, never past
// the cap on decoded samples.

#include <chrono>
#include <cstdint>
#include <vector>

#include "decoding/ogg/vorbis.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)ogg::Length({data, size});
  auto blob = ogg::VorbisBlob::New(std::vector<uint8_t>(data, data + size));
  if (!blob.Ok()) return 0;
  KD_FUZZ_CHECK((*blob)->Channels() > 0 && (*blob)->SampleRate() > 0);
  KD_FUZZ_CHECK((*blob)->Length() >= std::chrono::nanoseconds(0));
  Error err;
  const std::vector<float> samples = (*blob)->Samples(err);
  KD_FUZZ_CHECK(samples.size() <= ogg::VorbisBlob::kMaxSamples);
  KD_FUZZ_CHECK(samples.size() % static_cast<size_t>((*blob)->Channels()) == 0);
  return 0;
}
