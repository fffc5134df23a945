// Control tasks change voices, streams and the voice list while a thread pulls 10 s of audio.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "sonterra/instrument.h"
#include "sonterra/mixer.h"
#include "sonterra/song.h"
#include "sonterra/voice.h"
#include "support/assert_ok.h"

namespace kestrodyn::sonterra {
namespace {

// Pulls stereo blocks from a mixer on one thread while two control threads change its voices, note
// streams and song, and checks that each sample stays finite. The atomic frame count is both
// progress and stop signal: all loops end once it reaches ten seconds' worth of frames, however
// fast they are rendered. Both control threads also work on one shared voice, so they contend with
// each other as well as with the puller.
TEST(AudioThread, ControlChangesAgainstThePuller) {
  constexpr int kRate = 48000;
  constexpr int64_t kFrames = int64_t{kRate} * 10;
  Mixer m;
  auto song = *NewSong("", kRate);
  ASSERT_OK(song->LoadString("SPEED 5\nTRACK t LENGTH=2 LOOP=1\nC4\nE4\nPATTERN p t\nSONG p\n"));
  m.SetSong(song);
  std::atomic<int64_t> pulled{0};
  std::atomic<bool> bad{false};
  std::jthread puller([&] {
    std::vector<float> b(512);
    while (pulled.load() < kFrames) {
      m.FillStereo(b);
      for (float x : b)
        if (!std::isfinite(x)) bad = true;
      // 512 floats are 256 stereo frames.
      pulled.fetch_add(256);
    }
  });
  auto keeper = NewVoice(kRate, SQUARE, 1);
  m.AddVoice(keeper);
  std::vector<std::jthread> controls;
  for (int t = 0; t < 2; t++) {
    controls.emplace_back([&, t] {
      int i = 0;
      while (pulled.load() < kFrames) {
        auto v = NewVoice(kRate, t == 0 ? SINE : CUSTOM, 0.5);
        m.AddVoice(v);
        v->AddNoteStream("T240 L0 C D E");
        keeper->AddNoteStream(i % 2 ? "+G A" : "L1 C4 D4");
        keeper->AddInstrumentChange("WAVE=SQUARE:LOPASS=2000");
        NewInstrument(i % 3 ? "WAVE=SAWTOOTH:HIPASS=100" : "WAVE=ADD:OPS=0.5,2").Apply(*keeper);
        keeper->SetFrequency(200 + i % 300);
        v->GetOSC(0).GetWfCUSTOM().Stimulate(std::vector<float>(64, 0.25f), false, false, 22050);
        if (i % 7 == 0) song->Start();
        if (i % 11 == 0) m.SetSong(i % 22 ? song : nullptr);
        std::this_thread::yield();
        m.RemoveVoice(v);
        i++;
      }
    });
  }
  // Once the puller ends, the count lets the control loops finish; clearing the vector joins them.
  // Only then is the voice list settled, with keeper alone left.
  puller.join();
  controls.clear();
  EXPECT_FALSE(bad.load());
  EXPECT_EQ(m.Voices()->size(), 1u);
}

}  // namespace
}  // namespace kestrodyn::sonterra
