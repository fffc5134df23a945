// Fuzz entry for song texts, the files @audio.music reads and the poller loads: any bytes parse to a song or an
// error without a fault, and a parsed song plays a few hundred frames.
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "sonterra/song.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto song = sonterra::NewSong("", 8000);
  if (!song.Ok()) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if ((*song)->LoadString(text)) return 0;
  (*song)->Start();
  for (int i = 0; i < 512; i++) (void)(*song)->PullSampleStereo();
  return 0;
}
