// SoundPod: opening the audio output and its mixer, the buzzer, tone and beep voices, songs, wave clips and the
// sound commands the slots post, and the timer that ends a beep.
#include "clientperipherals/sound_pod.h"

#include <algorithm>
#include <chrono>

#include "base/clock.h"
#include "base/console.h"
#include "core/settings/settings.h"
#include "decoding/wav/wav_reader.h"
#include "fmt/kfmt.h"
#include "sonterra/driver/output.h"
#include "sonterra/instrument.h"
#include "sonterra/mixer.h"
#include "sonterra/song.h"
#include "sonterra/voice.h"
#include "utils/utf8.h"

namespace kestrodyn::clientperipherals {

namespace {

using sonterra::Voice;

constexpr int64_t kNanosPerMs = 1'000'000;
// A tone's duration comes from slot memory: a day is long enough.
constexpr int64_t kMaxDurationMs = 86'400'000;

}  // namespace

SoundPod::SoundPod(Clock* clock, bool timerTask)
    : clock_(clock != nullptr ? clock : &SystemClock()), timerTask_(timerTask) {}

SoundPod::~SoundPod() { StopAudio(); }

// buzzer_ is filled before StartAudio's release store of started_, so once the acquire load here
// sees true the vector can be read without a lock. Callers take nullptr as nothing to do.
std::shared_ptr<Voice> SoundPod::Buzzer(int i) const {
  if (!started_.load(std::memory_order_acquire) || i < 0 || i >= kSlots) return nullptr;
  return buzzer_[static_cast<size_t>(i)];
}

std::shared_ptr<Voice> SoundPod::NewPodVoice(int waveform) {
  return sonterra::NewVoice(settings::SampleRate.load(std::memory_order_relaxed), waveform, 1, clock_);
}

void SoundPod::StartAudio(std::atomic<int>* bc, std::shared_ptr<driver::Output> out) {
  // StopAudio leaves started_ set, so a pod that was stopped does not open again.
  if (started_.load(std::memory_order_acquire)) return;
  if (!out) {
    auto port = driver::Get(48000, 2);
    if (port.Ok()) {
      out = *port;
      portAudio_ = true;
    } else {
      // portAudio_ stays false on this path, so StopAudio will not call Terminate a second time.
      kfmt::RPrintf("No sound device (%s): sound goes to a silent output\n", port.Err());
      driver::Terminate();
      out = driver::NewClockOutput(48000, 2, clock_);
    }
  }
  // NewPodVoice reads this setting, so the rate of a supplied or fallback output must be stored
  // before the first voice is made below.
  if (!portAudio_) settings::SampleRate.store(out->SampleRate(), std::memory_order_relaxed);
  output_ = out;
  buffersize_ = 384;
  BuzzerChannel = bc;
  // The mixer must exist before ToneInit and BeepInit: ReplaceVoice adds a voice only when there
  // is a mixer to add it to.
  mixer_ = sonterra::NewMixer();
  ToneInit();
  BeepInit();
  const auto buzz = std::make_shared<const sonterra::Instrument>(kBuzzerInstrument);
  for (int i = 0; i < kSlots; i++) {
    auto v = NewPodVoice(sonterra::CUSTOM);
    buzz->Apply(*v);
    mixer_->AddVoice(v);
    v->CustomOnly = true;
    v->SetVolume(0.5);
    buzzer_.push_back(std::move(v));
  }
  // The output starts pulling only after the tone, the beep and all ten buzzers are in the mixer.
  output_->SetPullSource(mixer_.get());
  output_->Start();
  if (timerTask_) {
    // The catches keep an exception from leaving the thread function, which would terminate the
    // program. They stand outside the loop, so the timer ends after the log line.
    timer_ = std::jthread([this](std::stop_token st) {
      try {
        while (!st.stop_requested()) {
          TimerTick();
          timerWake_.Sleep(*clock_, UntilBeepEnds());
        }
      } catch (const std::exception& e) {
        ProcessLog(std::string("sound pod timer: ") + e.what());
      } catch (...) {
        ProcessLog("sound pod timer: unknown exception");
      }
    });
  }
  // Set last: this publishes the finished buzzer_ to Buzzer and SelectChannel on other threads.
  started_.store(true, std::memory_order_release);
}

// The timer is joined first, then the output is stopped before its pull source is taken away, and
// the mixer is closed last, when nothing pulls from it. The stop is requested before the wake-up
// so that the woken loop sees it.
void SoundPod::StopAudio() {
  if (timer_.joinable()) {
    timer_.request_stop();
    timerWake_.Notify();
    timer_.join();
  }
  // Covers a pod that was never started and a second call, such as the destructor's after an
  // explicit stop.
  if (!output_) return;
  output_->Stop();
  output_->SetPullSource(nullptr);
  if (portAudio_) driver::Terminate();
  portAudio_ = false;
  output_.reset();
  if (mixer_) mixer_->Close();
}

// Takes the old voice out of the mixer, then builds the new one completely and sets its volume to
// 0 before publishing it in slot and adding it to the mixer, so a re-initialised voice is silent
// until a caller raises it. Before StartAudio there is no mixer, and the voice is only stored.
void SoundPod::ReplaceVoice(SharedValue<std::shared_ptr<Voice>>& slot,
                            SharedValue<std::shared_ptr<const sonterra::Instrument>>& inst, int waveform) {
  if (auto old = slot.Get(); old && mixer_) mixer_->RemoveVoice(old);
  auto in = std::make_shared<const sonterra::Instrument>(kToneInstrument);
  inst.Set(in);
  auto v = NewPodVoice(waveform);
  in->Apply(*v);
  v->SetVolume(0);
  slot.Set(v);
  if (mixer_) mixer_->AddVoice(v);
}

void SoundPod::ToneInit() { ReplaceVoice(tone_, instTone_, sonterra::PULSE); }
void SoundPod::BeepInit() { ReplaceVoice(beep_, instBeep_, sonterra::SINE); }

// Sounds the beep voice as a square wave and leaves its end to the timer. A duration of 250 gives
// the envelope 0,0,250,1 and a deadline 250,000,000 ns from now.
void SoundPod::MakeTone(int64_t freq, int64_t duration) {
  auto beep = beep_.Get();
  if (!beep) return;
  duration = std::clamp<int64_t>(duration, 0, kMaxDurationMs);
  sonterra::NewInstrument("WAVE=SQUARE:VOLUME=1.0:ADSR=0,0," + std::to_string(duration) + ",1").Apply(*beep);
  beep->SetFrequency(static_cast<double>(freq));
  beep->SetVolume(0.5);
  // The timer thread reads the deadline under the same lock. It may be in a sleep worked out for
  // an earlier state, so it is woken to work out its wait again.
  std::lock_guard lock(timerMutex_);
  beepDeadline_ = clock_->NowNanos() + duration * kNanosPerMs;
  timerWake_.Notify();
}

// The duration is not used: with the deadline at 0 the timer leaves this tone alone, and it sounds
// until a later call changes the beep voice. The instrument stays whatever was last applied to
// that voice.
void SoundPod::MakeCustomTone(int64_t freq, int64_t) {
  auto beep = beep_.Get();
  if (!beep) return;
  {
    // An earlier timed tone must not silence this one.
    std::lock_guard lock(timerMutex_);
    beepDeadline_ = 0;
  }
  beep->SetFrequency(static_cast<double>(freq));
  beep->SetVolume(0.5);
}

std::chrono::nanoseconds SoundPod::UntilBeepEnds() {
  // Bounded, so a stop is seen within it whatever wakes the timer.
  constexpr std::chrono::nanoseconds kLongest = std::chrono::seconds(1);
  std::lock_guard lock(timerMutex_);
  if (beepDeadline_ == 0) return kLongest;
  // A deadline already past gives 0, not a negative wait. With 250 ms left the wait is 250 ms;
  // with 3 s left it is 1 s and the loop comes round again.
  return std::min(kLongest, std::chrono::nanoseconds(std::max<int64_t>(beepDeadline_ - clock_->NowNanos(), 0)));
}

void SoundPod::TimerTick() {
  std::shared_ptr<Voice> beep;
  {
    std::lock_guard lock(timerMutex_);
    // The time is checked again because the sleep can end early, on a new tone or at the
    // one-second bound.
    if (beepDeadline_ == 0 || clock_->NowNanos() < beepDeadline_) return;
    // Clearing the deadline makes each timed tone end once; later ticks return above until another
    // is set.
    beepDeadline_ = 0;
    beep = beep_.Get();
  }
  if (beep) beep->SetVolume(0);
}

void SoundPod::PlaySound(double freq) {
  if (auto tone = tone_.Get()) {
    tone->SetFrequency(freq);
    tone->SetVolume(0.5);
  }
}

void SoundPod::PlayNotes(std::string_view s) {
  // A playing song is paused before the notes are handed to the tone voice.
  if (auto song = song_.Get()) song->SetPlaying(false);
  if (auto tone = tone_.Get()) {
    tone->AddNoteStream(s);
    tone->SetVolume(0.5);
  }
}

void SoundPod::RedefineInst(std::string_view s) {
  if (auto tone = tone_.Get()) tone->AddInstrumentChange(s);
}

// Changes the current tone voice at once and records the instrument in instTone_, so ClickFreq
// does not install its default. A later ToneInit replaces both.
void SoundPod::RedefineInstImmediate(std::string_view s) {
  auto in = std::make_shared<const sonterra::Instrument>(s);
  instTone_.Set(in);
  if (auto tone = tone_.Get()) in->Apply(*tone);
}

Error SoundPod::LoadSong(std::string_view data) {
  auto song = sonterra::NewSong("", settings::SampleRate.load(std::memory_order_relaxed));
  if (!song.Ok()) return song.Err();
  // song_ and the mixer are touched only after the data has loaded, so a refused song leaves the
  // previous one in place.
  if (Error err = (*song)->LoadString(data)) return err;
  song_.Set(*song);
  if (mixer_) mixer_->SetSong(*song);
  return Error();
}

void SoundPod::StartSong() {
  if (auto song = song_.Get()) song->Start();
}

void SoundPod::StopSong() {
  if (auto song = song_.Get()) song->SetPlaying(false);
}

void SoundPod::PassWaveBuffer(int index, std::span<const float> data, bool loop, int rate) {
  auto v = Buzzer(index);
  if (!v) return;
  sonterra::Oscillator& o = v->GetOSC(0);
  sonterra::WaveformCUSTOM& wf = o.GetWfCUSTOM();
  // The backlog is cut before the new block is added, so a sender faster than playback does not
  // pile up ever more delay.
  if (wf.Waiting() > 2) wf.Drop();
  // A block that is not accepted leaves the voice's volume and trigger as they were.
  if (!wf.Stimulate(data, loop, false, rate)) return;
  wf.SetLoop(false);
  wf.SetPlaying(true);
  v->SetVolume(0.5);
  o.Trigger();
}

void SoundPod::LoadWAVE(int index, std::span<const uint8_t> data) {
  auto r = wav::Reader::Open(data);
  if (!r.Ok()) return;
  wav::Reader& w = **r;
  const size_t ch = static_cast<size_t>(w.Channels());
  std::vector<float> batch = w.Read(static_cast<size_t>(w.Samples()));
  while (!batch.empty()) {
    std::vector<float> first;
    first.reserve(batch.size() / ch + 1);
    // Keeps the first channel of each interleaved frame: stereo L0 R0 L1 R1 becomes L0 L1.
    for (size_t i = 0; i < batch.size(); i += ch) first.push_back(batch[i]);
    PassWaveBuffer(index, first, false, w.SampleRate());
    batch = w.Read(ch * 48000);
  }
}

// Sends four samples of alternating sign to buzzer 0 and keeps the sign for the next call. The
// first click is 1, -1, 1, -1 and stores 1; the next is -1, 1, -1, 1 and stores -1, so successive
// clicks start with opposite signs.
void SoundPod::Click(bool) {
  float s = sam_.load(std::memory_order_relaxed);
  if (s == 0) s = -1;
  s = -s;
  std::vector<float> values;
  for (int i = 0; i < 4; i++) {
    values.push_back(s);
    s = -s;
  }
  sam_.store(s, std::memory_order_relaxed);
  PassWaveBuffer(0, values, false, 48000);
}

void SoundPod::ClickFreq(double usefreq) {
  const int64_t now = clock_->NowNanos();
  auto tone = tone_.Get();
  if (!tone) return;
  if (!instTone_.Get()) {
    auto in = std::make_shared<const sonterra::Instrument>("WAVE=PULSE:VOLUME=1.0:ADSR=0,0,100,0");
    instTone_.Set(in);
    in->Apply(*tone);
    tone->GetOSC(0).Trigger();
  }
  sonterra::Oscillator& o = tone->GetOSC(0);
  // The same frequency again does not retrigger the oscillator, and 10 or below is ignored.
  if (usefreq > 10 && usefreq != o.GetFrequency()) {
    o.SetFrequency(usefreq);
    if (tone->GetVolume() == 0) {
      tone->SetVolume(0.5);
      o.Trigger();
    }
  }
  // Noted even when the frequency was ignored or unchanged, since CheckToneLevel measures the
  // silence from the last call.
  lastSoundTick_.store(now, std::memory_order_relaxed);
}

// Mutes the tone voice once ClickFreq has not been called for a quarter of a second, and raises it
// again after a fresh call.
void SoundPod::CheckToneLevel() {
  auto tone = tone_.Get();
  if (!tone) return;
  int64_t d = clock_->NowNanos() - lastSoundTick_.load(std::memory_order_relaxed);
  if (d < 0) d = -d;
  // Keeps the division below from dividing by zero.
  if (d == 0) d = 1000;
  // Integer division sets the limit: 250,000,000 ns gives 2 and keeps the tone, one nanosecond
  // more gives 1 and mutes it.
  if (1'000'000'000 / (2 * d) < 2) {
    if (tone->GetVolume() > 0) tone->SetVolume(0);
  } else if (tone->GetVolume() == 0) {
    tone->SetVolume(0.5);
  }
}

void SoundPod::SelectChannel(int i) {
  if (!started_.load(std::memory_order_acquire)) return;
  // An i outside 0-9 matches no slot and so turns all buzzers off; the tone voice stays active
  // either way.
  for (int k = 0; k < kSlots; k++) buzzer_[static_cast<size_t>(k)]->Active = k == i;
  if (auto tone = tone_.Get()) tone->Active = true;
}

int64_t SoundPod::GetAudioLag(int index) {
  auto v = Buzzer(index);
  if (!v) return 0;
  const int64_t late = v->GetOSC(0).GetWfCUSTOM().GetLateSamples();
  const int rate = std::max(settings::SampleRate.load(std::memory_order_relaxed), 1);
  // Samples to nanoseconds: 24000 late samples at 48000 Hz give 500,000,000.
  return static_cast<int64_t>(static_cast<double>(late) / rate * 1e9);
}

void SoundPod::SetBlockingMode(int index, bool blocking) {
  if (auto v = Buzzer(index)) v->GetOSC(0).GetWfCUSTOM().SetBlocking(blocking);
}

void SoundPod::Starved() {
  // fetch_add returns the old size, so 64 is added again for the message: the first call reports
  // 448.
  const int n = buffersize_.fetch_add(64, std::memory_order_relaxed) + 64;
  kfmt::RPrintf("* Growing audio buffer to %d because openal says so...\n", n);
}

// Word 0 is the request code, word 1 the length n, and the payload starts at word 2.
void SoundPod::Command(memory::WordView data) {
  if (data.empty()) return;
  const uint64_t code = memory::Load(data[0]);
  const uint64_t n = data.size() >= 2 ? memory::Load(data[1]) : 0;
  // One code point per word. This and bytes read n words unchecked, so they may run only once fits
  // holds.
  auto text = [&] {
    std::string s;
    for (uint64_t i = 0; i < n; i++)
      utils::AppendUTF8(s, static_cast<char32_t>(memory::Load(data[2 + i]) & 0xFFFFFFFF));
    return s;
  };
  // Only the low byte of each word counts, which carries song data through unchanged where text
  // would encode it as UTF-8.
  auto bytes = [&] {
    std::string s;
    for (uint64_t i = 0; i < n; i++) s.push_back(static_cast<char>(memory::Load(data[2 + i]) & 0xFF));
    return s;
  };
  // The size test comes first so that size - 2 cannot wrap, and n stands alone so that a huge n
  // cannot overflow. A view of 10 words admits n up to 8.
  const bool fits = data.size() >= 2 && n <= data.size() - 2;
  if (!fits) {
    kfmt::Printf("sound request %d refused: its length runs past the slot's memory\n", code);
  } else {
    switch (code) {
      case 1:
        if (auto tone = Tone()) sonterra::NewInstrument(text()).Apply(*tone);
        break;
      case 2:
        PlayNotes(text());
        break;
      case 3:
        if (Error err = LoadSong(bytes())) kfmt::RPrintf("sound request 3 refused: %s\n", err);
        break;
      case 4:
        // The local pointer keeps the song alive through Stop after song_ has let go of it.
        // Requests 5 and 6 then do nothing until another song is loaded.
        if (auto song = song_.Get()) {
          song_.Set(nullptr);
          song->Stop();
          if (mixer_) mixer_->SetSong(nullptr);
        }
        break;
      case 5:
        StopSong();
        break;
      case 6:
        if (auto song = song_.Get()) song->SetPlaying(true);
        break;
      case 7:
        // With fits, n of at least 2 guarantees that words 2 and 3 exist.
        if (n >= 2)
          MakeCustomTone(static_cast<int64_t>(memory::Load(data[2]) & 0x7FFFFFFF),
                         static_cast<int64_t>(memory::Load(data[3]) & 0x7FFFFFFF));
        else
          kfmt::Printf("sound request 7 refused: it needs a pitch and a duration\n");
        break;
      default:
        break;
    }
  }
  // Placed after the branch so that refused and unknown requests are cleared too; otherwise the
  // poller would meet the same request on each pass.
  memory::Store(data[0], 0);
}

}  // namespace kestrodyn::clientperipherals
