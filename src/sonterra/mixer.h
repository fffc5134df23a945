// The mixer: the voices that sound on the program's output, mixed block by block, and the song it plays.
//
// Usage: the sound pod makes one with NewMixer, adds voices and sets it as the
// output's pull source; the output calls FillFrames (or FillStereo) on its
// callback thread. AddVoice and RemoveVoice build a new immutable voice list
// and swap it in whole: a block walks the list it took, whose voices stay
// alive until it drops the list; the only lock is the one held while the
// list's pointer is copied, never across a block.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/shared_value.h"
#include "sonterra/relaxed.h"

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::sonterra {

class PcmRecorder;
class Song;
class Voice;

using VoiceList = std::vector<std::shared_ptr<Voice>>;

class Mixer {
 public:
  static constexpr float kVoiceGain = 0.75f;

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  void AddVoice(std::shared_ptr<Voice> v);
  // Every entry of v goes; the others keep their order.
  void RemoveVoice(const std::shared_ptr<Voice>& v);
  std::shared_ptr<const VoiceList> Voices() const { return voices_.Get(); }

  void VolumeUp();
  void VolumeDown();
  float GetVolume() const { return Volume; }
  void SetVolume(float v) { Volume = v; }

  // The song mixed into the output while it plays; none for no song.
  void SetSong(std::shared_ptr<Song> s) { song_.Set(std::move(s)); }

  // One amplitude per frame of channels values, the same in every channel
  // (stereo: interleaved pairs; a trailing half frame gets a new value).
  void FillFrames(std::span<float> b, int channels);
  void FillStereo(std::span<float> b) { FillFrames(b, 2); }
  // A mono block of the voices whose Active flag is set.
  void Fill(std::span<float> b);
  // True while FillFrames gives silence that nobody records: no voice sounds, no song plays.
  bool Quiet() const;

  // Starts recording the mixed output into the file; on failure the mixer
  // runs unrecorded and the error is returned.
  Error Record(const std::string& path, Clock* clock = nullptr);
  void Close();

 private:
  std::mutex editMutex_;  // serialises the editors of the list, never the audio thread
  // Pointer cells whose lock is held only while a pointer is copied.
  SharedValue<std::shared_ptr<const VoiceList>> voices_;
  Relaxed<float> Volume{0.5f};
  SharedValue<std::shared_ptr<Song>> song_;
  SharedValue<std::shared_ptr<PcmRecorder>> output_;
};

// With the setting RecordMix naming a file, the mixer records into it; a file
// that cannot be created is reported in one line and the mixer runs unrecorded.
std::unique_ptr<Mixer> NewMixer(Clock* clock = nullptr);

float decibel2linear(double d);
float mixChannelsMonoSimple(std::span<const float> v);
float mixChannelsMono(std::span<const float> v);
std::pair<float, float> mixChannelsStereo(std::span<const float> left, std::span<const float> right);

}  // namespace kestrodyn::sonterra
