// The mixer at work: voices added and removed, blocks mixed to mono or stereo at the master volume, the song
// played and the output recorded.
#include "sonterra/mixer.h"

#include <algorithm>
#include <cmath>

#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "sonterra/pcm_recorder.h"
#include "sonterra/song.h"
#include "sonterra/voice.h"

namespace kestrodyn::sonterra {

namespace {

// Only the first oscillator decides. A CUSTOM waveform counts while it is playing, whatever the
// voice's volume; any other kind counts unless that volume is 0.
bool Sounding(Voice& v) {
  Oscillator& o = v.GetOSC(0);
  if (o.GetWaveform() == CUSTOM) return o.GetWfCUSTOM().IsPlaying();
  return !(v.GetVolume() == 0);
}

}  // namespace

Mixer::Mixer() : voices_(std::make_shared<const VoiceList>()) {}


Mixer::~Mixer() { Close(); }

void Mixer::AddVoice(std::shared_ptr<Voice> v) {
  // Copy and swap must happen under one lock: two editors starting from the same list would
  // otherwise lose one of the changes.
  std::lock_guard lock(editMutex_);
  auto next = std::make_shared<VoiceList>(*voices_.Get());
  next->push_back(std::move(v));
  voices_.Set(std::move(next));
}

void Mixer::RemoveVoice(const std::shared_ptr<Voice>& v) {
  std::lock_guard lock(editMutex_);
  auto next = std::make_shared<VoiceList>(*voices_.Get());
  std::erase(*next, v);
  voices_.Set(std::move(next));
}

// The steps stop at the bounds: 0.95 goes up to 1, not 1.05. SetVolume applies no such limits.
void Mixer::VolumeUp() { Volume = std::min(Volume.Get() + 0.1f, 1.0f); }
void Mixer::VolumeDown() { Volume = std::max(Volume.Get() - 0.1f, 0.0f); }

void Mixer::FillFrames(std::span<float> b, int channels) {
  const size_t c = static_cast<size_t>(std::max(channels, 1));
  std::fill(b.begin(), b.end(), 0.0f);
  const std::shared_ptr<const VoiceList> list = voices_.Get();
  for (const std::shared_ptr<Voice>& v : *list) {
    // A voice skipped here is not asked for samples at all during the block.
    if (!Sounding(*v)) continue;
    for (size_t f = 0; f < b.size(); f += c) {
      const float a = v->GetAmplitude() * kVoiceGain;
      // The last frame may be cut short: five values in stereo make frames 0-1, 2-3 and 4 alone.
      const size_t end = std::min(f + c, b.size());
      for (size_t i = f; i < end; i++) b[i] += a;
    }
  }
  if (const std::shared_ptr<Song> song = song_.Get(); song && song->IsPlaying()) {
    for (size_t f = 0; f < b.size(); f += c) {
      if (c == 1) {
        b[f] += song->PullSampleMono();
        continue;
      }
      const auto [l, r] = song->PullSampleStereo();
      b[f] += l;
      // The song reaches only the first two channels of a wider frame, and the right sample is
      // dropped when a trailing half frame has no place for it.
      if (f + 1 < b.size()) b[f + 1] += r;
    }
  }
  // Read once, so a volume change from another task takes effect between blocks and not within
  // one.
  const float vol = Volume;
  // A finite volume still overflows a float (an instrument's VOLUME=1E39), and nothing past it is a sound: the
  // device and the recording get silence there.
  for (float& x : b) x = std::isfinite(x) ? x * vol : 0.0f;
  if (const std::shared_ptr<PcmRecorder> rec = output_.Get()) rec->Push(b);
}

// Uses the same tests as FillFrames and has to stay in step with them, as the clock output
// lengthens its sleep on this answer. An attached recorder makes it false even in silence.
bool Mixer::Quiet() const {
  for (const std::shared_ptr<Voice>& v : *voices_.Get())
    if (Sounding(*v)) return false;
  const std::shared_ptr<Song> song = song_.Get();
  return !(song && song->IsPlaying()) && !output_.Get();
}

// Unlike FillFrames, this picks voices by their Active flag, leaves the song out and draws a new
// amplitude for every value.
void Mixer::Fill(std::span<float> b) {
  std::fill(b.begin(), b.end(), 0.0f);
  const std::shared_ptr<const VoiceList> list = voices_.Get();
  for (const std::shared_ptr<Voice>& v : *list) {
    if (!v->Active) continue;
    for (float& x : b) x += v->GetAmplitude() * kVoiceGain;
  }
  const float vol = Volume;
  for (float& x : b) x *= vol;
  if (const std::shared_ptr<PcmRecorder> rec = output_.Get()) rec->Push(b);
}

Error Mixer::Record(const std::string& path, Clock* clock) {
  // The new file is opened before anything is swapped, so a failure leaves a running recording in
  // place.
  auto rec = PcmRecorder::Open(path, clock);
  if (!rec.Ok()) return rec.Err();
  std::lock_guard lock(editMutex_);
  std::shared_ptr<PcmRecorder> old = output_.Get();
  output_.Set(std::shared_ptr<PcmRecorder>(std::move(*rec)));
  // Closed after the swap, so blocks that fetch the recorder from now on get the new one; a block
  // already under way may still hold the old one.
  if (old) old->Close();
  return Error();
}

// May be called repeatedly, as the destructor does after an explicit call: the second time there
// is no recorder left to close.
void Mixer::Close() {
  std::lock_guard lock(editMutex_);
  std::shared_ptr<PcmRecorder> old = output_.Get();
  output_.Set(nullptr);
  if (old) old->Close();
}

std::unique_ptr<Mixer> NewMixer(Clock* clock) {
  auto m = std::make_unique<Mixer>();
  const std::string path = settings::RecordMix.Get();
  if (!path.empty()) {
    if (Error err = m->Record(path, clock)) kfmt::RPrintf("pcm-out: %s; the sound is not recorded\n", err);
  }
  return m;
}

// Amplitude decibels, hence the 20: -20 gives 0.1, 0 gives 1.
float decibel2linear(double d) { return static_cast<float>(std::pow(10.0, d / 20)); }

float mixChannelsMonoSimple(std::span<const float> v) {
  float sum = 0;
  for (float x : v) sum += x * 0.75f;
  return sum;
}

float mixChannelsMono(std::span<const float> v) {
  // The gain drops by 0.2 dB per input: ten inputs give -2 dB, a factor of about 0.794. Full-scale
  // inputs can still add up past 1, so the sum is clamped.
  const float g = decibel2linear(-0.2 * static_cast<double>(v.size()));
  float sum = 0;
  for (float x : v) sum += x * g;
  return std::clamp(sum, -1.0f, 1.0f);
}

// The left side sets both the gain and the length: missing right values count as 0 and surplus
// ones are ignored. The sums are not clamped, unlike in mixChannelsMono.
std::pair<float, float> mixChannelsStereo(std::span<const float> left, std::span<const float> right) {
  const float g = decibel2linear(-0.2 * static_cast<double>(left.size()));
  float l = 0, r = 0;
  for (size_t i = 0; i < left.size(); i++) {
    l += left[i] * g;
    r += (i < right.size() ? right[i] : 0.0f) * g;
  }
  return {l, r};
}

}  // namespace kestrodyn::sonterra
