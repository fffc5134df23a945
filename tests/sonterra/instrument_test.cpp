// Instrument texts applied to voices, and instrument packs.
#include <gtest/gtest.h>

#include "sonterra/instrument.h"
#include "sonterra/voice.h"

namespace kestrodyn::sonterra {
namespace {

TEST(Instrument, TextsConfigureTheOscillators) {
  // The defaults are what a text gives when it doesn't mention the field, so each row lists just
  // what differs.
  struct Case {
    const char* text;
    WAVEFORM wave0;
    double volume0 = 1;
    bool enabled1 = false;
    WAVEFORM wave1 = SINE;
    double mult1 = 1;
    std::vector<int> adsr0 = {0, 0, 0, 0};
    size_t filters = 0;
  };
  // A semicolon starts the next oscillator, a colon the next parameter, and an equals sign splits
  // name from value. Names are case-sensitive but waveform values are not: "wave=SQUARE" leaves
  // the default SINE, while "WAVE = square" works. A repeated name takes the last value, and an
  // ADSR with fewer than four numbers is ignored.
  const Case cases[] = {
      {.text = "WAVE=SQUARE:VOLUME=1.0:ADSR=0,0,100,0", .wave0 = SQUARE, .adsr0 = {0, 0, 100, 0}},
      {.text = "WAVE=SINE;WAVE=SAWTOOTH:FREQMULT=2", .wave0 = SINE, .enabled1 = true, .wave1 = SAWTOOTH, .mult1 = 2},
      {.text = "WAVE = square", .wave0 = SQUARE},
      {.text = "wave=SQUARE", .wave0 = SINE},
      {.text = "ADSR=10, 20 ,100,50", .wave0 = SINE, .adsr0 = {10, 20, 100, 50}},
      {.text = "VOLUME=abc", .wave0 = SINE, .volume0 = 0},
      // The reader takes these, but they are no decimal numbers.
      {.text = "VOLUME=nan", .wave0 = SINE, .volume0 = 0},
      {.text = "VOLUME=-inf", .wave0 = SINE, .volume0 = 0},
      {.text = "WAVE=SINE:WAVE=NOISE", .wave0 = NOISE},
      {.text = "WAVE=PULSE=SQUARE=X", .wave0 = PULSE},
      {.text = "LOPASS=1000:HIPASS=200", .wave0 = SINE, .filters = 2},
      // Malformed parts are skipped, the rest kept.
      {.text = "WAVE=SQUARE;", .wave0 = SQUARE},
      {.text = "WAVE=SQUARE;;WAVE=TRIANGLE;WAVE=NOISE", .wave0 = SQUARE, .enabled1 = true, .wave1 = TRIANGLE},
      {.text = "WAVE=SQUARE:VOLUME:ADSR=1,2", .wave0 = SQUARE},
      {.text = " ; :=: ", .wave0 = ADD},
  };
  for (const Case& c : cases) {
    // The voice starts with ADD and its second oscillator on, so finding SINE and a disabled
    // second oscillator later proves that Apply set them.
    auto v = NewVoice(48000, ADD, 1);
    v->GetOSC(1).SetEnabled(true);
    NewInstrument(c.text).Apply(*v);
    Oscillator& o0 = v->GetOSC(0);
    Oscillator& o1 = v->GetOSC(1);
    EXPECT_EQ(o0.GetWaveform(), c.wave0) << c.text;
    // The text that starts with a space has no usable part. The voice then keeps its ADD waveform
    // and its second oscillator stays on, and the volume is expected to be 0.
    EXPECT_DOUBLE_EQ(o0.GetVolume(), c.text[0] == ' ' ? 0 : c.volume0) << c.text;
    EXPECT_EQ(o1.IsEnabled(), c.enabled1 || c.text[0] == ' ') << c.text;
    if (c.enabled1) {
      EXPECT_EQ(o1.GetWaveform(), c.wave1) << c.text;
      EXPECT_DOUBLE_EQ(o1.GetFrequencyMultiplier(), c.mult1) << c.text;
    }
    EnvelopeGenerator& e = o0.GetEnvelope();
    EXPECT_EQ((std::vector<int>{e.GetAttack(), e.GetDecay(), e.GetSustain(), e.GetRelease()}), c.adsr0) << c.text;
    EXPECT_EQ(v->FilterCount(), c.filters) << c.text;
  }
}

TEST(Instrument, OperatorsFiltersAndFrequencyLeftAlone) {
  auto v = NewVoice(48000, SINE, 1);
  v->SetFrequency(330);
  // OPS lists pairs of amplitude and harmonic: 0.5,2 is harmonic 2 at amplitude 0.5.
  NewInstrument("WAVE=ADD:OPS=0.5,2,0.25,3:LOPASS=1000").Apply(*v);
  const auto& ops = v->GetOSC(0).GetWfAdditive().Harmonics();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].Harmonic, 2);
  EXPECT_EQ(ops[0].Amplitude, 0.5);
  EXPECT_EQ(ops[1].Harmonic, 3);
  EXPECT_EQ(v->FilterCount(), 1u);
  EXPECT_EQ(v->GetOSC(0).GetFrequency(), 330);
  // The new list replaces the two operators set before, so one pair remains and not three.
  NewInstrument("WAVE=ADD:OPS=1,2,3").Apply(*v);
  EXPECT_EQ(v->GetOSC(0).GetWfAdditive().Harmonics().size(), 1u) << "an unpaired last number is ignored";
  NewInstrument("WAVE=SINE").Apply(*v);
  EXPECT_EQ(v->FilterCount(), 0u) << "every application rebuilds the chain";
  EXPECT_EQ(v->GetOSC(0).GetWfAdditive().Harmonics().size(), 1u) << "no OPS leaves the list";
  // Text that is no number becomes 0, and a number too large for an int becomes the largest int.
  EXPECT_EQ(AsIntArray("1, x,99999999999"), (std::vector<int>{1, 0, 2147483647}));
}

TEST(InstrumentPack, AppliesUntilAnEntryWithoutVoice) {
  auto a = NewVoice(48000, SINE, 1), b = NewVoice(48000, SINE, 1);
  auto square = std::make_shared<const Instrument>("WAVE=SQUARE");
  InstrumentPack p;
  // The arguments after the instrument are frequency, volume and pan. The pack gets plain
  // pointers, so a and b must outlive it.
  p.Add(a.get(), square, 220, 0.3, 0.2);
  // With -1 for frequency and volume and -2 for pan, the voice keeps its own values.
  p.Add(b.get(), square, -1, -1, -2);
  // There is no voice to write to here. Apply must not follow the null pointer, and the two
  // entries before it must still take effect.
  p.Add(nullptr, square, 100, 1, 0);
  p.Apply();
  EXPECT_EQ(a->GetOSC(0).GetWaveform(), SQUARE);
  EXPECT_EQ(a->GetOSC(0).GetFrequency(), 220);
  EXPECT_DOUBLE_EQ(a->GetVolume(), 0.3);
  EXPECT_DOUBLE_EQ(a->Pan.Get(), 0.2);
  EXPECT_EQ(b->GetOSC(0).GetWaveform(), SQUARE);
  EXPECT_EQ(b->GetOSC(0).GetFrequency(), 440) << "only the instrument";
  EXPECT_DOUBLE_EQ(b->GetVolume(), 1);
  EXPECT_DOUBLE_EQ(b->Pan.Get(), 0);
}

}  // namespace
}  // namespace kestrodyn::sonterra
