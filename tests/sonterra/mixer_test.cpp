// The mixer's blocks, its volume, its voice list and its recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/console.h"
#include "core/settings/settings.h"
#include "sonterra/instrument.h"
#include "sonterra/mixer.h"
#include "sonterra/pcm_recorder.h"
#include "sonterra/voice.h"
#include "support/assert_ok.h"

namespace kestrodyn::sonterra {
namespace {

// A voice whose amplitude is 1 on every sample.
std::shared_ptr<Voice> ConstantVoice(double volume = 1) {
  auto v = NewVoice(48000, SQUARE, volume);
  NewInstrument("WAVE=SQUARE:PHASESHIFT=0").Apply(*v);
  // With frequency 0 the phase doesn't move, so the square wave keeps the level it starts at.
  v->SetFrequency(0);
  return v;
}

TEST(Mixer, SumsSoundingVoicesWithoutClipping) {
  Mixer m;
  // Filled with 9 so that the zeros below prove that a mixer without voices overwrites the buffer
  // rather than leaving it alone.
  std::vector<float> b(64, 9.0f);
  m.FillStereo(b);
  for (float x : b) ASSERT_EQ(x, 0.0f);
  m.AddVoice(ConstantVoice());
  m.FillStereo(b);
  for (float x : b) ASSERT_FLOAT_EQ(x, 0.375f);
  // Twelve voices at 0.375 each add up to 4.5. The mixer doesn't limit the sum; that happens when
  // a sample becomes a byte.
  for (int i = 0; i < 11; i++) m.AddVoice(ConstantVoice());
  m.FillStereo(b);
  for (float x : b) ASSERT_FLOAT_EQ(x, 4.5f);
  // 0.375 * 127 is 47.625, and the fraction is dropped.
  EXPECT_EQ(PcmRecorder::Byte(0.375f), 47);
  EXPECT_EQ(PcmRecorder::Byte(4.5f), 127) << "saturated, not wrapped";
  EXPECT_EQ(PcmRecorder::Byte(-4.5f), -128);
  EXPECT_EQ(PcmRecorder::Byte(0.0f), 0);
}

TEST(Mixer, WhichVoicesSound) {
  Mixer m;
  auto silentSine = ConstantVoice(0);
  // Active brings the voice into the mono pass even though its volume is 0, so there it adds
  // nothing to the sum.
  silentSine->Active = true;
  auto custom = NewVoice(48000, CUSTOM, 0);
  NewInstrument("WAVE=CUSTOM").Apply(*custom);
  custom->CustomOnly = true;
  m.AddVoice(silentSine);
  m.AddVoice(custom);
  std::vector<float> b(8);
  // The samples must be queued before the fill: the voice has volume 0, and it is the playing
  // samples that make it sound.
  ASSERT_TRUE(custom->GetOSC(0).GetWfCUSTOM().Stimulate(std::vector<float>(4, 1.0f), false, false, 48000));
  m.FillStereo(b);
  EXPECT_FLOAT_EQ(b[0], 0.375f) << "a playing custom voice sounds at volume 0";
  m.Fill(b);
  EXPECT_FLOAT_EQ(b[0], 0.0f) << "the mono pass takes only active voices; the active sine has volume 0";
}

TEST(Mixer, MonoDeviceTakesOneValuePerFrame) {
  Mixer m;
  auto v = NewVoice(48000, SQUARE, 1);
  NewInstrument("WAVE=SQUARE").Apply(*v);
  v->SetFrequency(1000);
  m.AddVoice(v);
  std::vector<float> mono(4800);
  m.FillFrames(mono, 1);
  int rises = 0;
  // Counts the steps from negative to positive, one for each cycle. If each frame took two values,
  // the buffer would hold half the time and the count would be about 50.
  for (size_t i = 1; i < mono.size(); i++) rises += mono[i - 1] < 0 && mono[i] > 0;
  EXPECT_EQ(rises, 100) << "1000 Hz over 0.1 s, not an octave low";
}

TEST(Mixer, VolumeStepsAndRemoval) {
  Mixer m;
  for (int i = 0; i < 5; i++) m.VolumeUp();
  EXPECT_EQ(m.GetVolume(), 1.0f);
  // The step down from 0.05 must end at 0 and not below it.
  m.SetVolume(0.05f);
  m.VolumeDown();
  EXPECT_EQ(m.GetVolume(), 0.0f);
  auto a = ConstantVoice(), b = ConstantVoice();
  m.AddVoice(a);
  m.AddVoice(b);
  // The same voice is listed twice. Removing it takes out both entries, so the list goes from
  // three to one.
  m.AddVoice(a);
  // Holds on to the list as it is now. RemoveVoice has to put a new list in its place and not edit
  // this one, since a block being mixed may still be walking through it.
  auto before = m.Voices();
  m.RemoveVoice(a);
  ASSERT_EQ(m.Voices()->size(), 1u);
  EXPECT_EQ(m.Voices()->front(), b);
  EXPECT_EQ(before->size(), 3u) << "a block that loaded the old list keeps it whole";
  // A voice that isn't in the list changes nothing.
  m.RemoveVoice(ConstantVoice());
  EXPECT_EQ(m.Voices()->size(), 1u);
}

TEST(Mixer, ChannelMixFunctions) {
  const std::vector<float> ones(8, 1.0f), halves(8, 0.5f);
  EXPECT_EQ(mixChannelsMono(ones), 1.0f);
  auto [l, r] = mixChannelsStereo(halves, halves);
  // Eight halves add up to 4, and 4 * 0.8318, the linear value of -1.6 dB, is 3.327.
  EXPECT_NEAR(l, 3.327, 1e-3);
  EXPECT_NEAR(r, 3.327, 1e-3);
  EXPECT_EQ(mixChannelsMonoSimple({}), 0.0f);
  EXPECT_NEAR(decibel2linear(-1.6), 0.832, 1e-3);
}

// A path in the temporary folder, removed when the object goes. The process id in the name keeps
// test processes that run at the same time apart. The constructor doesn't create the file.
class TempFile {
 public:
  TempFile() : path_(std::filesystem::temp_directory_path() / ("kd-pcm-" + std::to_string(::getpid()) + ".raw")) {}
  ~TempFile() { std::filesystem::remove(path_); }
  std::string Path() const { return path_.string(); }
  std::vector<int8_t> Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    // Without the extra parentheses around the first iterator, this line would declare a function.
    std::vector<char> c((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::vector<int8_t>(c.begin(), c.end());
  }

 private:
  std::filesystem::path path_;
};

TEST(Mixer, RecordsEveryBlock) {
  TempFile f;
  ConsoleCapture capture;
  Mixer m;
  ASSERT_OK(m.Record(f.Path()));
  m.AddVoice(ConstantVoice());
  std::vector<float> b(100);
  for (int i = 0; i < 3; i++) m.FillStereo(b);
  // Closed before the file is read, so that the recording is complete. Each float becomes one
  // byte, so three blocks of 100 make 300.
  m.Close();
  const std::vector<int8_t> bytes = f.Bytes();
  ASSERT_EQ(bytes.size(), 300u);
  for (int8_t x : bytes) ASSERT_EQ(x, 47);
  EXPECT_EQ(capture.Output().find("samples"), std::string::npos) << "the writes are counted only under -verbose";
}

TEST(Mixer, FailedRecordingStopsButTheSoundGoesOn) {
  ConsoleCapture capture;
  Mixer m;
  // On Linux this device can be opened but refuses each write for lack of space, so Record
  // succeeds and the failure comes later, while blocks are being recorded.
  ASSERT_OK(m.Record("/dev/full"));
  m.AddVoice(ConstantVoice());
  std::vector<float> b(256);
  for (int i = 0; i < 10; i++) m.FillStereo(b);
  m.Close();
  EXPECT_NE(capture.Output().find("pcm-out: write failed"), std::string::npos) << capture.Output();
  m.FillStereo(b);
  EXPECT_FLOAT_EQ(b[0], 0.375f);
}

TEST(Mixer, UncreatableRecordingRunsUnrecorded) {
  ConsoleCapture capture;
  // NewMixer starts the recording from this setting, so it has to be set first. It is shared by
  // the whole process and is put back right after, or mixers made later would try the same path.
  settings::RecordMix.Set("/nonexistent-folder/x.raw");
  auto m = NewMixer();
  settings::RecordMix.Set("");
  EXPECT_NE(capture.Output().find("pcm-out: "), std::string::npos);
  m->AddVoice(ConstantVoice());
  std::vector<float> b(16);
  m->FillStereo(b);
  EXPECT_FLOAT_EQ(b[0], 0.375f);
}

}  // namespace
}  // namespace kestrodyn::sonterra
