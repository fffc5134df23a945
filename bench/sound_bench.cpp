// The mixer's fill of one 1024-frame block: the pod's 12 voices sounding plus an 8-voice song.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "sonterra/instrument.h"
#include "sonterra/mixer.h"
#include "sonterra/song.h"
#include "sonterra/voice.h"

namespace {

using namespace kestrodyn::sonterra;

constexpr int kRate = 48000;
constexpr int kFrames = 1024;

// Even tracks take pad and odd ones lead, and each starts one note further along the eight: track
// 7 gets C5, C4, E4, G4. The names gather in pattern meanwhile, so that the PATTERN line can
// follow the tracks it refers to.
std::string SongText() {
  std::string s = "INSTRUMENT lead WAVE=SQUARE:ADSR=5,20,200,50;WAVE=SAWTOOTH:FREQMULT=2\n"
                  "INSTRUMENT pad WAVE=TRIANGLE:LOPASS=2000\nSPEED 100\n";
  const char* notes[] = {"C4", "E4", "G4", "B4", "D5", "F4", "A4", "C5"};
  std::string pattern = "PATTERN p";
  for (int t = 0; t < 8; t++) {
    s += "TRACK t" + std::to_string(t) + (t % 2 ? " INSTRUMENT=lead" : " INSTRUMENT=pad") + " LENGTH=4 LOOP=1\n";
    for (int n = 0; n < 4; n++) s += std::string(notes[(t + n) % 8]) + " V80\n";
    pattern += " t" + std::to_string(t);
  }
  return s + pattern + "\nSONG p p p p\n";
}

void BM_MixerBlock(benchmark::State& state) {
  Mixer m;
  auto tone = NewVoice(kRate, PULSE, 1);
  NewInstrument("WAVE=PULSE:VOLUME=1.0:ADSR=1,0,1000,1").Apply(*tone);
  tone->SetVolume(0.5);
  auto beep = NewVoice(kRate, SINE, 1);
  NewInstrument("WAVE=SQUARE:VOLUME=1.0:ADSR=0,0,100000,1").Apply(*beep);
  beep->SetFrequency(933);
  beep->SetVolume(0.5);
  m.AddVoice(tone);
  m.AddVoice(beep);
  std::vector<std::shared_ptr<Voice>> buzzers;
  for (int i = 0; i < 10; i++) {
    auto v = NewVoice(kRate, CUSTOM, 1);
    NewInstrument("WAVE=CUSTOM:VOLUME=1.0:ADSR=0,0,1000,0").Apply(*v);
    v->CustomOnly = true;
    m.AddVoice(v);
    buzzers.push_back(v);
  }
  auto song = *NewSong("", kRate);
  // Skipping ahead of the loop makes it run no iterations, so nothing is timed after a failed load
  // although the setup goes on.
  if (song->LoadString(SongText())) state.SkipWithError("song text");
  m.SetSong(song);
  const std::vector<float> speaker(4096, 0.25f);  // a speaker block at 22050 Hz
  std::vector<float> block(kFrames * 2);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Topped up on blocks 0, 8, 16 and so on. Eight blocks last 8 * 1024 / 48000 = 171 ms and a
    // speaker block 4096 / 22050 = 186 ms, so one outlasts the gap; the Waiting() test keeps them
    // from piling up.
    if (n++ % 8 == 0) {
      tone->AddNoteStream("T240 L1 C5 E5 G5 C6");
      song->Start();
      for (auto& v : buzzers)
        if (v->GetOSC(0).GetWfCUSTOM().Waiting() < 2) v->GetOSC(0).GetWfCUSTOM().Stimulate(speaker, false, false, 22050);
    }
    state.ResumeTiming();
    m.FillStereo(block);
    benchmark::DoNotOptimize(block.data());
  }
  // A block plays for 1024 / 48000 s = 21.3 ms. The inverted counter yields time per block over
  // the value given, and a hundredth of the play time makes that a percentage: 0.213 ms reads as
  // 1.
  const double blockSeconds = static_cast<double>(kFrames) / kRate;
  // Time per block over the block's play time, in percent (the budget is 5).
  state.counters["pct_of_block"] = benchmark::Counter(
      blockSeconds / 100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
