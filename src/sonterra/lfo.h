// A low-frequency oscillator that a voice can use to move its oscillators' phase.
#pragma once

#include <memory>

#include "sonterra/oscillator.h"

namespace kestrodyn::sonterra {

class Voice;

using LFOControlType = int;

class LFO {
 public:
  LFO(std::unique_ptr<Oscillator> osc, Voice* voice, LFOControlType control, double maxDeviation)
      : OSC(std::move(osc)), BoundVoice(voice), BoundControl(control), MaxDeviation(maxDeviation) {}
  // One sample of the LFO's oscillator, scaled by the depth.
  double GetVariance() { return MaxDeviation * OSC->GetAmplitude(); }
  // The voice acts on these two, both meaning oscillator phase.
  bool ControlsPhase() const { return BoundControl == 1 || BoundControl == 3; }

  std::unique_ptr<Oscillator> OSC;
  Voice* BoundVoice;
  LFOControlType BoundControl;
  double MaxDeviation;
};

}  // namespace kestrodyn::sonterra
