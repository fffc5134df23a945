// The front end's one audio device: the output stream, the mixer and the voices the slots are heard through.
//
// Usage: SoundPod pod; pod.StartAudio(&selectedSlot) opens the output (the
// PortAudio default device, or, on a machine without one, an output of our
// own paced by the clock, announced in one line) and fills the mixer with the
// tone voice, the beep voice and ten buzzer voices, one per slot. The sound
// poller calls Command with a slot's mailbox words and MakeTone with its tone
// cells; speaker blocks arrive through PassWaveBuffer on whatever thread hands
// them over. Voices are swapped whole (tone and beep on re-initialisation) and
// every caller works on the voice it loaded, so a replaced voice stays alive
// until its last user and the mixer's last block are done with it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/shared_value.h"
#include "base/wakeup.h"
#include "core/memory/words.h"

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::sonterra {
class Instrument;
class Mixer;
class Song;
class Voice;
}  // namespace kestrodyn::sonterra
namespace kestrodyn::driver {
class Output;
}

namespace kestrodyn::clientperipherals {

class SoundPod {
 public:
  static constexpr int kSlots = 10;
  static constexpr const char* kToneInstrument = "WAVE=SINE:VOLUME=1.0:ADSR=1,0,1000,1";
  static constexpr const char* kBuzzerInstrument = "WAVE=CUSTOM:VOLUME=1.0:ADSR=0,0,1000,0";

  // clock paces the timers and the fallback output (none: the real clock);
  // without timerTask the owner calls TimerTick itself.
  explicit SoundPod(Clock* clock = nullptr, bool timerTask = true);
  ~SoundPod();
  SoundPod(const SoundPod&) = delete;
  SoundPod& operator=(const SoundPod&) = delete;

  // bc is the front end's selected audio slot. out: the output to use (none:
  // PortAudio, or the fallback output when no device can be opened).
  void StartAudio(std::atomic<int>* bc, std::shared_ptr<driver::Output> out = nullptr);
  void StopAudio();
  void ToneInit();
  void BeepInit();

  void MakeTone(int64_t freq, int64_t duration);
  void MakeCustomTone(int64_t freq, int64_t duration);
  void PlaySound(double freq);
  void PlayNotes(std::string_view s);
  void RedefineInst(std::string_view s);
  void RedefineInstImmediate(std::string_view s);

  Error LoadSong(std::string_view data);
  void StartSong();
  void StopSong();

  // index 0-9; others are ignored, as are rates outside 1000-192000 Hz.
  void PassWaveBuffer(int index, std::span<const float> data, bool loop, int rate);
  void LoadWAVE(int index, std::span<const uint8_t> data);
  void Click(bool usefreq);
  void ClickFreq(double usefreq);
  void CheckToneLevel();

  void SelectChannel(int i);
  int64_t GetAudioLag(int index);
  void SetBlockingMode(int index, bool blocking);
  void Starved();

  // One mailbox request: data holds the words from the request word on, no
  // more than the slot's area has. A request whose lengths do not fit is
  // refused; word 0 reads 0 afterwards in every case.
  void Command(memory::WordView data);

  // Silences a timed beep whose time is up, unless a later tone replaced it.
  void TimerTick();

  std::shared_ptr<sonterra::Voice> Tone() const { return tone_.Get(); }
  std::shared_ptr<sonterra::Voice> Beep() const { return beep_.Get(); }
  std::shared_ptr<sonterra::Voice> Buzzer(int i) const;
  std::shared_ptr<sonterra::Song> GetSong() const { return song_.Get(); }
  sonterra::Mixer* GetMixer() const { return mixer_.get(); }
  driver::Output* GetOutput() const { return output_.get(); }
  int BufferSize() const { return buffersize_.load(std::memory_order_relaxed); }

 private:
  std::shared_ptr<sonterra::Voice> NewPodVoice(int waveform);
  void ReplaceVoice(SharedValue<std::shared_ptr<sonterra::Voice>>& slot,
                    SharedValue<std::shared_ptr<const sonterra::Instrument>>& inst, int waveform);

  Clock* clock_;
  std::atomic<bool> started_{false};
  std::shared_ptr<driver::Output> output_;
  bool portAudio_ = false;
  std::unique_ptr<sonterra::Mixer> mixer_;
  std::vector<std::shared_ptr<sonterra::Voice>> buzzer_;  // fixed once started
  SharedValue<std::shared_ptr<sonterra::Voice>> tone_, beep_;
  SharedValue<std::shared_ptr<const sonterra::Instrument>> instTone_, instBeep_;
  SharedValue<std::shared_ptr<sonterra::Song>> song_;
  std::atomic<float> sam_{0.0f};
  std::atomic<int64_t> lastSoundTick_{0};
  std::atomic<int> buffersize_{0};
  std::atomic<int>* BuzzerChannel = nullptr;
  // The beep timer: when the current timed tone ends (0: none). A later tone
  // replaces the time, so an earlier timer never silences a later tone.
  std::mutex timerMutex_;
  int64_t beepDeadline_ = 0;
  // The timer sleeps until the tone ends; a new tone wakes it.
  std::chrono::nanoseconds UntilBeepEnds();
  Wakeup timerWake_;
  bool timerTask_;
  std::jthread timer_;
};

}  // namespace kestrodyn::clientperipherals
