// The ADSR envelope at work: its stages set and recalculated in samples, triggered, and its level per sample.
#include "sonterra/envelope_generator.h"

#include <algorithm>

namespace kestrodyn::sonterra {

EnvelopeGenerator::EnvelopeGenerator(int sampleRate, int attack, int decay, int sustain, int release)
    : Decay(decay), Sustain(sustain), Attack(attack), SampleRate(sampleRate), Release(release) {
  RecalculateEnvelope();
}

// The table puts the fields in argument order, which differs from the order the members are
// declared in. Values past the fourth are ignored, and an empty span only recalculates.
void EnvelopeGenerator::SetEnvelope(std::span<const int> values) {
  Relaxed<int>* fields[] = {&Attack, &Decay, &Sustain, &Release};
  for (size_t i = 0; i < values.size() && i < 4; i++) *fields[i] = values[i];
  RecalculateEnvelope();
}

void EnvelopeGenerator::RecalculateEnvelope() {
  const int sr = SampleRate;
  msPerSample = sr > 0 ? 1000.0 / sr : 0.0;
  const int a = Attack, d = Decay, r = Release;
  attackGradient = a >= 1 ? 1.0 / a : 0.0;
  double sustain = 1.0;
  if (d >= 1) {
    // The slope is a third of 1/d, so the whole decay loses one third: d = 100 gives 1/300 per
    // millisecond and a sustain level of 2/3. Without a decay the level stays at 1.
    const double g = 1.0 / (static_cast<double>(d) * 3);
    decayGradient = g;
    sustain = 1.0 - g * d;
  } else {
    decayGradient = 0.0;
  }
  sustainVolume = sustain;
  releaseGradient = r >= 1 ? sustain / r : 0.0;
}

void EnvelopeGenerator::Trigger() {
  RecalculateEnvelope();
  // offsetMS belongs to the audio thread, so only a flag is raised here; GetAmplitude takes it and
  // sets the clock to 0.
  triggered_.store(true, std::memory_order_relaxed);
  Enabled = true;
}

float EnvelopeGenerator::Level() {
  const double t = offsetMS;
  const double a = Attack, d = Decay, s = Sustain;
  double level;
  if (t < a)
    level = attackGradient * t;
  else if (t < a + d)
    level = 1.0 - decayGradient * (t - a);
  else if (t < a + d + s)
    level = sustainVolume;
  else
    level = sustainVolume - releaseGradient * (t - a - d - s);
  // Past its end the release line runs on below 0; the clamp holds it at silence.
  level = std::clamp(level, 0.0, 1.0);
  offsetMS = t + msPerSample;
  return static_cast<float>(level);
}

}  // namespace kestrodyn::sonterra
