// A started sound pod on a test output, its clock driven by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clientperipherals/sound_pod.h"
#include "sonterra/driver/output.h"
#include "sonterra/sound_test_support.h"

namespace kestrodyn::clientperipherals::testing {

class PodTest : public ::testing::Test {
 protected:
  PodTest() : out(std::make_shared<driver::TestOutput>(48000, 2)), pod(&clock, false) {
    pod.StartAudio(&selected, out);
  }
  // frames of the left channel.
  std::vector<float> Left(size_t frames) {
    const std::vector<float> b = out->Pull(frames);
    std::vector<float> l;
    for (size_t i = 0; i < b.size(); i += 2) l.push_back(b[i]);
    return l;
  }
  static bool Silent(const std::vector<float>& s) {
    for (float x : s)
      if (x != 0) return false;
    return true;
  }

  sonterra::testing::StepClock clock{sonterra::testing::StepClock::kIn2023};
  std::atomic<int> selected{0};
  std::shared_ptr<driver::TestOutput> out;
  SoundPod pod;
};

}  // namespace kestrodyn::clientperipherals::testing
