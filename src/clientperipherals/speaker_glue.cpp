// SpeakerGlue: the poller that carries each slot's tone cells and sound mailbox to the sound pod, the speaker
// blocks turned into samples, and the program's one pod and glue started and stopped from the front end.
#include "clientperipherals/speaker_glue.h"

#include <algorithm>
#include <chrono>

#include "base/bell.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/thread_name.h"
#include "clientperipherals/sound_pod.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"

namespace kestrodyn::clientperipherals {

namespace {

namespace cell = memory::cell;

// A tone or mailbox write rings the sound bell and is seen at once; one stored some other way (a restored state)
// is seen within this.
constexpr std::chrono::milliseconds kUnrungBound{100};

std::unique_ptr<SoundPod> pod;
// Holds a raw pointer to the pod, so it is declared after it and destroyed before it.
std::unique_ptr<SpeakerGlue> glue;

}  // namespace

std::atomic<int> SelectedAudioIndex{0};

SpeakerGlue::SpeakerGlue(memory::MemoryMap* mm, SoundPod* pod, std::atomic<int>* selected, Clock* clock)
    : mm_(mm), pod_(pod), selected_(selected), clock_(clock != nullptr ? clock : &SystemClock()) {}

SpeakerGlue::~SpeakerGlue() { Stop(); }

void SpeakerGlue::Start(bool monitor) {
  // The callbacks capture this, so the glue must outlive their registration; Stop, which the
  // destructor calls, removes them.
  for (int slot = 0; slot < memory::kSlots; slot++)
    mm_->SetWaveCallback(slot, [this](int index, const std::vector<uint64_t>& words, int rate, bool packed) {
      WaveMonkey(index, words, rate, packed);
    });
  registered_ = true;
  // Without monitor the callbacks still stand and registered_ lets Stop remove them. A second
  // Start does not create a second poller.
  if (!monitor || monitor_.joinable()) return;
  monitor_ = std::jthread([this](std::stop_token st) {
    NameThisThread("sound-poller");
    Bell& bell = mm_->SoundBell();
    while (!st.stop_requested()) {
      // Taken before the pass, so that Sleep can tell a ring that came while PollOnce was running.
      const uint32_t mark = bell.Mark();
      // Caught inside the loop: a failed pass is logged and the poller carries on with the next
      // one.
      try {
        PollOnce();
      } catch (const std::exception& e) {
        ProcessLog(std::string("sound poller: ") + e.what());
      } catch (...) {
        ProcessLog("sound poller: unknown exception");
      }
      bell.Sleep(*clock_, mark, kUnrungBound);
    }
  });
}

void SpeakerGlue::Stop() {
  if (monitor_.joinable()) {
    // The stop is requested before the ring, so the woken loop sees it instead of sleeping again.
    monitor_.request_stop();
    mm_->SoundBell().Ring();
    monitor_.join();
  }
  if (!registered_) return;
  // Callbacks go before the wait, so no new hand-over starts through them while the running ones,
  // which may still use this object, finish.
  for (int slot = 0; slot < memory::kSlots; slot++) mm_->SetWaveCallback(slot, nullptr);
  mm_->WaitAudioTasks();
  registered_ = false;
}

void SpeakerGlue::PollOnce() {
  // The words from the mailbox to the end of the slot's area, the most a request may span.
  constexpr int64_t kMailboxRoom = memory::kSlotWords - cell::SoundMailbox;
  for (int slot = 0; slot < memory::kSlots; slot++) {
    const int64_t base = memory::MemoryMap::MEMBASE(slot);
    const uint64_t pitch = mm_->R(base + cell::SpeakerTone);
    const uint64_t duration = mm_->R(base + cell::SpeakerTone + 1);
    // A nonzero pitch is the request. It goes ahead of the mailbox, which this slot then keeps
    // until a later pass.
    if (pitch != 0) {
      if (pitch == kPitchReinit) {
        pod_->ToneInit();
        pod_->BeepInit();
      } else {
        // Limited while still unsigned, so a huge word cannot turn negative in the cast.
        pod_->MakeTone(static_cast<int64_t>(std::min<uint64_t>(pitch, 0x7FFFFFFF)),
                       static_cast<int64_t>(std::min<uint64_t>(duration, 0x7FFFFFFF)));
      }
      mm_->WriteGlobal(base + cell::SpeakerTone, 0);
      continue;
    }
    if (mm_->R(base + cell::SoundMailbox) == 0) continue;
    // The view needs two words more than n, for the code and the length: n = 5 gives 7. Values of
    // n at or above the room are caught before the addition, which could otherwise overflow.
    const uint64_t n = mm_->R(base + cell::SoundMailbox + 1);
    // A length past the slot's area reaches Command as a view too short for
    // it, and is refused there.
    const int64_t words = n >= static_cast<uint64_t>(kMailboxRoom) ? kMailboxRoom
                                                                    : std::min<int64_t>(static_cast<int64_t>(n) + 2, kMailboxRoom);
    memory::WordView view = mm_->BlockRead(base + cell::SoundMailbox, words);
    pod_->Command(view);
    mm_->WriteGlobal(base + cell::SoundMailbox, 0);
  }
}

void SpeakerGlue::WaveMonkey(int index, const std::vector<uint64_t>& indata, int rate, bool bytepacked) {
  if (index < 0 || index >= memory::kSlots) return;
  // Only packed blocks depend on the selected channel; unpacked ones go on to their slot's buzzer
  // whatever is selected.
  if (bytepacked && index != selected_->load(std::memory_order_relaxed)) {
    kfmt::Printf("Ignoring audio channel %d\n", index);
    return;
  }
  std::vector<float> samples;
  if (bytepacked) {
    if (indata.empty()) return;
    const std::vector<uint64_t> rest(indata.begin() + 1, indata.end());
    // Word 0 holds the bit count and each later word counts for 32 bits. A count beyond the data
    // is cut: 100 bits with three words become 96.
    const uint64_t bits = std::min<uint64_t>(indata[0] & 0xFFFFFFFF, rest.size() * 32);
    samples = memory::DecodePackedAudio(static_cast<int>(bits), rest, 0.25f);
  } else {
    samples = memory::UintSlice2Float(indata);
  }
  if (samples.empty()) return;
  // Reversing comes before the cut, so an overlong reversed block keeps what was its end.
  if (settings::AudioPacketReverse[index].load(std::memory_order_relaxed)) std::reverse(samples.begin(), samples.end());
  // At 48000 Hz a block of 60000 samples is cut to 48000. The test for a positive rate matters
  // because a negative one would become huge as size_t.
  if (rate > 0 && samples.size() > static_cast<size_t>(rate) * kMaxBlockSeconds)
    samples.resize(static_cast<size_t>(rate) * kMaxBlockSeconds);
  pod_->PassWaveBuffer(index, samples, false, rate);
}

SoundPod* SPEAKER() { return pod.get(); }

void audioOpenALInit() {
  if (pod) return;
  pod = std::make_unique<SoundPod>();
  pod->StartAudio(&SelectedAudioIndex);
}

void audioInit(memory::MemoryMap* mm) {
  // Needs the pod from audioOpenALInit; without it, or with a glue already running, the call does
  // nothing.
  if (!pod || glue) return;
  glue = std::make_unique<SpeakerGlue>(mm, pod.get(), &SelectedAudioIndex);
  glue->Start(true);
}

void audioStop() {
  // Destroying the glue stops the poller and the callbacks before the pod's output closes. The pod
  // object stays, so SPEAKER still returns it and a later audioOpenALInit does nothing.
  glue.reset();
  if (pod) pod->StopAudio();
}

}  // namespace kestrodyn::clientperipherals
