// One channel of the synthesizer: two oscillators summed, filtered and scaled, with a note-stream player.
//
// Usage: NewVoice(48000, SQUARE, 1) makes a silent voice; an instrument
// (Instrument::Apply) gives its oscillators waveforms, envelopes and volumes;
// SetFrequency or a note stream ("T120 L5 C4 D E") plays it. The mixer pulls
// one GetAmplitude per output frame on the audio thread while control tasks
// call the setters; each note-stream or instrument change reaches the audio
// thread as one step, through a lock-free list it drains at its next sample.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sonterra/envelope_generator.h"
#include "sonterra/filter.h"
#include "sonterra/lfo.h"
#include "sonterra/oscillator.h"
#include "sonterra/relaxed.h"

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::sonterra {

class Voice {
 public:
  Voice(int sampleRate, WAVEFORM osc, double volume, Clock* clock = nullptr);
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  // Audio side.
  float GetAmplitude();
  void GetSamplesf(std::span<float> out);
  // Interleaved stereo: every amplitude fills both places of its pair.
  void GetSamples2f(std::span<float> out);
  std::pair<float, float> GetPannedAmplitudes();

  // Control side.
  void SetFrequency(double frequency);
  void Play(std::string_view note, int octave);
  void AddNoteStream(std::string_view text);
  void AddInstrumentChange(std::string_view content);
  int64_t TicksForNoteLength(int noteLength) const;
  void SetEnvelope(int attack, int decay, int sustain, int release);
  void Stop() { ENV.Collapse(); }

  void SetOSCEnvelope(int index, int attack, int decay, int sustain, int release);
  void SetOSCFrequency(int index, int frequency);
  void SetOSCEnabled(int index, bool on) { OSC(index).SetEnabled(on); }
  void SetOSCWaveform(int index, WAVEFORM wf) { OSC(index).SetWaveform(wf); }
  void SetOSCVolume(int index, double v) { OSC(index).SetVolume(v); }
  double GetOSCVolume(int index) { return OSC(index).GetVolume(); }
  void SetOSCPulseWidth(int index, double r) { OSC(index).SetPulseWidth(r); }
  void SetOSCFrequencyMultiplier(int index, double m) { OSC(index).SetFrequencyMultiplier(m); }
  void SetOSCPhaseShift(int index, double p) { OSC(index).SetPhaseShift(p); }
  // Index 0 or 1; anything else is a programming error.
  Oscillator& GetOSC(int index) { return OSC(index); }

  // The filter chain is replaced whole.
  void SetFilters(FilterChain chain);
  void AddFilter(std::unique_ptr<Filter> f);
  void SetLFO(std::unique_ptr<LFO> lfo);
  double GetVolume() const { return volume; }
  void SetVolume(double v) { volume = v; }
  int64_t GetSamplesForDuration(double seconds) const { return osc_[0]->GetSamplesForDuration(seconds); }
  int GetSampleRate() const { return sampleRate; }
  EnvelopeGenerator& GetENV() { return ENV; }

  Relaxed<bool> Active{false};
  Relaxed<bool> CustomOnly{false};
  Relaxed<double> Pan{0.0};

  // The note-stream player's state, for the audio side and for callers that
  // pull no samples at the same time.
  int Tempo() const { return tempo_; }
  int NoteLength() const { return noteLength_; }
  int PrevOctave() const { return prevOctave_; }
  int64_t TicksPer32nd() const { return ticksPer32nd_; }
  // Tokens waiting or playing; 0 once a stream has run out.
  size_t QueuedTokens() const { return queueSize_.load(std::memory_order_relaxed); }
  bool HasQueue() const { return hasQueue_; }
  // Filters in the chain (adopts a posted chain first).
  size_t FilterCount();

 private:
  struct Change;

  Oscillator& OSC(int index);
  void HandleNotes();
  void TakeChanges();
  void TakeToken(const std::string& token);
  void ApplyChange(Change& c);
  void Post(std::unique_ptr<Change> c);

  // Audio-thread state of the note-stream player.
  int64_t ticksPer32nd_;
  int64_t TickCount = 0;
  size_t NoteIndex = 0;
  int noteLength_ = 7;
  Relaxed<double> volume;
  int sampleRate;
  std::vector<std::string> Notes;
  bool hasQueue_ = false;
  int tempo_ = 120;
  std::array<std::unique_ptr<Oscillator>, 2> osc_;
  EnvelopeGenerator ENV;
  std::unique_ptr<LFO> lfo_;
  std::unique_ptr<FilterChain> filt_;
  int prevOctave_ = 3;

  std::atomic<size_t> queueSize_{0};
  std::atomic<Change*> changes_{nullptr};
};

std::shared_ptr<Voice> NewVoice(int sampleRate, WAVEFORM osc, double volume, Clock* clock = nullptr);

}  // namespace kestrodyn::sonterra
