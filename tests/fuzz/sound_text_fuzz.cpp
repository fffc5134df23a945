// Fuzz entry for the texts of a slot's sound mailbox, as the host's poller carries them out: any instrument texts,
// note streams and custom tones on the tone and beep voices of a started sound pod, whose mixed output, pulled in
// between, stays a number. Each input is a list of requests: a code byte, a length (two bytes) and that many bytes
// of text, then a byte of frames to pull, in 32s.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "clientperipherals/sound_pod.h"
#include "core/memory/words.h"
#include "fuzz_input.h"
#include "sonterra/driver/output.h"
#include "support/step_clock.h"

using namespace kestrodyn;

namespace {

using ::kestrodyn::testing::StepClock;

constexpr int kRequests = 16;
constexpr size_t kTextBytes = 4096;

struct SoundHarness {
  SoundHarness() : out(std::make_shared<driver::TestOutput>(48000, 2)), pod(&clock, false) {
    pod.StartAudio(&selected, out);
  }
  StepClock clock{StepClock::kIn2023};
  std::atomic<int> selected{0};
  std::shared_ptr<driver::TestOutput> out;
  clientperipherals::SoundPod pod;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SoundHarness h;
  // Each input starts from the voices the pod starts with.
  h.pod.ToneInit();
  h.pod.BeepInit();
  fuzz::FuzzInput in(data, size);
  for (int r = 0; r < kRequests && !in.Empty(); ++r) {
    // Instrument, note stream, and custom tone, the requests whose words are texts or numbers.
    static constexpr uint64_t kCodes[] = {1, 2, 7};
    const uint64_t code = kCodes[in.Byte() % 3];
    const size_t n = std::min<size_t>(in.Unsigned(2), kTextBytes);
    std::vector<memory::WordCell> words(n + 2);
    memory::Store(words[0], code);
    memory::Store(words[1], n);
    const auto text = in.Take(n);
    for (size_t i = 0; i < text.size(); ++i) memory::Store(words[2 + i], text[i]);
    h.pod.Command(memory::WordView(words));
    const size_t frames = 32 * size_t{in.Byte()};
    for (const float s : h.out->Pull(frames)) KD_FUZZ_CHECK(std::isfinite(s));
    h.clock.now += static_cast<int64_t>(frames) * 1'000'000'000 / 48000;
  }
  return 0;
}
