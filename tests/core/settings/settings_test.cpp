/*
 * Pins the names, default values and accessors of settings that live in process-wide objects. The
 * tests read and write those same objects, with no fixture to reset them, so a test that changes a
 * setting has to put the default back before it ends. Otherwise the default checks would depend on
 * the order in which the tests run.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include "base/console.h"

namespace kestrodyn::settings {
namespace {

// The casts make values with no matching enumerator, negative ones included; each must give
// "Unknown" instead of failing.
TEST(Settings, EnumerationNames) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {String(VideoMode::ColorRaster), "Color Raster"},
      {String(VideoMode::MonoRaster), "Mono Raster"},
      {String(static_cast<VideoMode>(6)), "Unknown"},
      {String(VideoPaletteTint::BlackAndWhite), "Black and White"},
      {String(static_cast<VideoPaletteTint>(4)), "Unknown"},
      {String(static_cast<VideoPaletteTint>(-1)), "Unknown"},
      {String(VoxelDepth::Standard), "Standard"},
      {String(VoxelDepth::X9), "9x"},
      {String(static_cast<VoxelDepth>(9)), "Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Settings, Defaults) {
  EXPECT_EQ(ServerPort.Get(), ":6581");
  EXPECT_EQ(HelpBase.Get(), "/boot/help");
  EXPECT_EQ(PureBootDebugCommand.Get(), "G");
  EXPECT_EQ(DefaultProfile.Get(), "apple2.yaml");
  EXPECT_TRUE(BlueScreen);
  EXPECT_TRUE(MouseAsJoystick);
  EXPECT_EQ(FPSClock, 60);
  EXPECT_EQ(FSVoteThreshold, 80);
  EXPECT_EQ(SampleRate, 48000);
  EXPECT_EQ(BPSBufferSize, 384);
  EXPECT_EQ(RAWBufferSize, 4096);
  EXPECT_EQ(SpeakerBitstreamPsuedoLevels, 32);
  EXPECT_TRUE(UserCanChangeSpeed());
  for (int s = 0; s < kSlots; s++) {
    EXPECT_EQ(PureBootVolume[s].Get(), "");
    EXPECT_FALSE(PBState[s]);
    EXPECT_EQ(LastVoxelDepth[s], VoxelDepth::Standard);
  }
}

TEST(Settings, PerSlotEntriesAreIndependentAndChecked) {
  PureBootVolume[3].Set("local:disk.dsk");
  PBState[3] = true;
  EXPECT_EQ(PureBootVolume[3].Get(), "local:disk.dsk");
  EXPECT_EQ(PureBootVolume[4].Get(), "");
  EXPECT_FALSE(PBState[4]);
  EXPECT_THROW(PBState[10], Panic);
  EXPECT_THROW(PureBootVolume[-1], Panic);
  // Restores the empty volume and false state that the Defaults test expects of every slot.
  PureBootVolume[3].Set("");
  PBState[3] = false;
}

TEST(Settings, AutoLiveRecordingIsAQuietGetter) {
  // Must exist before the first call, so that anything printed or logged by either call is caught.
  ConsoleCapture capture;
  EXPECT_FALSE(AutoLiveRecording());
  EXPECT_FALSE(AutoLiveRecording());
  EXPECT_EQ(capture.Output(), "");
  EXPECT_EQ(capture.Log(), "");
}

TEST(Settings, SpeedPermission) {
  SetUserCanChangeSpeed(false);
  EXPECT_FALSE(UserCanChangeSpeed());
  SetUserCanChangeSpeed(true);
  EXPECT_TRUE(UserCanChangeSpeed());
}

}  // namespace
}  // namespace kestrodyn::settings
