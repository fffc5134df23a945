// Voices and their note-stream player.
#include <gtest/gtest.h>

#include <vector>

#include "sonterra/instrument.h"
#include "sonterra/note_table.h"
#include "sonterra/sound_test_support.h"
#include "sonterra/voice.h"

namespace kestrodyn::sonterra {
namespace {

using testing::Frequency;

// Drives voices by pulling exact numbers of samples and checks what the note-stream player has
// done by then. A test queues text with AddNoteStream, and tokens are taken only as Pull renders
// samples, so each position can be computed: a setting such as T or L takes one sample, a note its
// full length. SquareVoice supplies a voice at full volume with an all-zero ADSR. The note table
// and the parsing of note words are checked apart from playback.
std::shared_ptr<Voice> SquareVoice() {
  auto v = NewVoice(48000, SQUARE, 1);
  NewInstrument("WAVE=SQUARE:VOLUME=1.0:ADSR=0,0,0,0").Apply(*v);
  return v;
}

std::vector<float> Pull(Voice& v, size_t n) {
  std::vector<float> out(n);
  v.GetSamplesf(out);
  return out;
}

TEST(Voice, StreamPlaysNotesOfThePartsLength) {
  auto v = SquareVoice();
  v->AddNoteStream("T120 L5 C4 D E");
  const std::vector<float> tl = Pull(*v, 2);  // T and L take one sample each
  EXPECT_EQ(v->Tempo(), 120);
  EXPECT_EQ(v->NoteLength(), 5);
  // A beat at tempo 120 lasts half a second, 24000 samples at 48000, so L5 is one beat; L0, used
  // further down, is an eighth of that, 3000.
  EXPECT_EQ(v->TicksForNoteLength(5), 24000);
  for (double want : {261.6, 293.7, 329.6}) {
    const std::vector<float> note = Pull(*v, 24000);
    EXPECT_NEAR(Frequency(note, 48000), want, want * 0.01);
    EXPECT_DOUBLE_EQ(v->GetOSC(0).GetFrequency(), want);
  }
  // The last note ends exactly on the previous sample; it takes one more pull to find the queue
  // exhausted.
  Pull(*v, 1);
  EXPECT_EQ(v->QueuedTokens(), 0u) << "the queue ran out and was emptied";
  EXPECT_TRUE(v->HasQueue());
}

TEST(Voice, DefaultsAndTokenRules) {
  struct Case {
    const char* stream;
    int samples;
    double wantFreq;
    int wantTempo = 120;
    int wantLength = 7;
    double wantVolume = 1;
  };
  // A voice holds 440 before its first note, so that value means no note was taken: the lower-case
  // c4 keeps even the valid C4 before it from playing, while E# does not stop the A before it.
  // Fields left out expect the defaults to be untouched.
  const Case cases[] = {
      {.stream = "C", .samples = 10, .wantFreq = 130.8},
      {.stream = "C#4Db4", .samples = 48001, .wantFreq = 277.2},
      {.stream = "C4 c4", .samples = 10, .wantFreq = 440},
      {.stream = "V050", .samples = 2, .wantFreq = 440, .wantVolume = 0.4},
      {.stream = "V150", .samples = 2, .wantFreq = 440, .wantVolume = 1.0},
      {.stream = "T0120", .samples = 2, .wantFreq = 440, .wantTempo = 80},
      {.stream = "T1 T0 T3 L5", .samples = 5, .wantFreq = 440, .wantLength = 5},
      {.stream = "O6 A E#", .samples = 10, .wantFreq = 1760},
  };
  for (const Case& c : cases) {
    auto v = SquareVoice();
    v->AddNoteStream(c.stream);
    Pull(*v, static_cast<size_t>(c.samples));
    EXPECT_DOUBLE_EQ(v->GetOSC(0).GetFrequency(), c.wantFreq) << c.stream;
    EXPECT_EQ(v->Tempo(), c.wantTempo) << c.stream;
    EXPECT_EQ(v->NoteLength(), c.wantLength) << c.stream;
    EXPECT_DOUBLE_EQ(v->GetVolume(), c.wantVolume) << c.stream;
  }
}

TEST(Voice, RestAndIgnoredTokensTakeTheirTime) {
  auto v = SquareVoice();
  v->AddNoteStream("L0 R2 R C5");  // 32nd notes of 3000 samples
  Pull(*v, 1 + 1 + 3000);          // L, R2 (ignored), the rest
  EXPECT_DOUBLE_EQ(v->GetOSC(0).GetFrequency(), 440);
  Pull(*v, 1);
  EXPECT_DOUBLE_EQ(v->GetOSC(0).GetFrequency(), 523.3);
}

TEST(Voice, AppendRestartsAndInstrumentChanges) {
  auto v = SquareVoice();
  v->AddNoteStream("L0 C4 D4");
  Pull(*v, 1 + 3000 + 10);
  EXPECT_DOUBLE_EQ(v->GetOSC(0).GetFrequency(), NoteTable::Frequency("D", 4));
  v->AddNoteStream("+E");
  // The bare E sounds in octave 4, kept from the notes before it; on a fresh voice a bare C is
  // 130.8, which is octave 3.
  Pull(*v, 1);
  EXPECT_DOUBLE_EQ(v->GetOSC(0).GetFrequency(), NoteTable::Frequency("E", 4))
      << "the last token was taken, so the queue had run out: E alone";
  v->AddNoteStream("L0 C4 D4");
  Pull(*v, 1 + 10);
  v->AddNoteStream("+E");
  Pull(*v, 1);
  EXPECT_DOUBLE_EQ(v->GetOSC(0).GetFrequency(), NoteTable::Frequency("C", 4)) << "L0 retaken first";
  Pull(*v, 1);
  EXPECT_DOUBLE_EQ(v->GetOSC(0).GetFrequency(), NoteTable::Frequency("C", 4)) << "playback starts again at C";
  v->AddInstrumentChange("WAVE=SAWTOOTH");
  // One of C's 3000 samples is already pulled, so this ends exactly with the appended E. The next
  // pull takes the instrument change, and the one after finds the queue empty.
  Pull(*v, 2999 + 3000 + 3000);
  EXPECT_EQ(v->GetOSC(0).GetWaveform(), SQUARE) << "queued behind the stream";
  Pull(*v, 2);
  EXPECT_EQ(v->GetOSC(0).GetWaveform(), SAWTOOTH) << "taken in turn";
  EXPECT_EQ(v->QueuedTokens(), 0u);
  v->AddInstrumentChange("WAVE=TRIANGLE");
  EXPECT_EQ(v->GetOSC(0).GetWaveform(), TRIANGLE) << "an idle voice takes it at once";
}

TEST(Voice, StereoAndPanning) {
  auto v = NewVoice(48000, SQUARE, 1);
  NewInstrument("WAVE=SINE").Apply(*v);
  v->SetFrequency(1000);
  // An odd length holds two whole left and right pairs and one spare value.
  std::vector<float> two(5);
  v->GetSamples2f(two);
  EXPECT_EQ(two[0], two[1]);
  EXPECT_EQ(two[2], two[3]);
  EXPECT_NE(two[0], two[2]);
  auto a = NewVoice(48000, SQUARE, 1);
  NewInstrument("WAVE=SQUARE").Apply(*a);  // +1 in the first half cycle
  a->Pan = 0.25;
  auto [l, r] = a->GetPannedAmplitudes();
  EXPECT_FLOAT_EQ(l, 0.25f);
  EXPECT_FLOAT_EQ(r, 0.75f);
  // A Pan of 2 is held at 1, where both sides get half the signal.
  a->Pan = 2;
  std::tie(l, r) = a->GetPannedAmplitudes();
  EXPECT_EQ(a->Pan.Get(), 1.0);
  EXPECT_FLOAT_EQ(l, 0.5f);
  EXPECT_FLOAT_EQ(r, 0.5f);
}

TEST(NoteTable, FrequenciesAndNoteWords) {
  EXPECT_EQ(NoteTable::Frequency("A", 4), 440);
  // Octaves beyond the table end at its top one: A in octave 12 gives the 7040 of octave 8.
  EXPECT_EQ(NoteTable::Frequency("A", 12), 7040);
  EXPECT_EQ(NoteTable::Frequency("H", 4), -1);
  EXPECT_EQ(NoteTable::nFrequencies[0], 16.35);
  // Each octave has twelve entries starting at C, so C4 is at 4 * 12 = 48 and the last, B8, at 8 *
  // 12 + 11 = 107.
  EXPECT_EQ(NoteTable::nFrequencies[48], 261.6);
  EXPECT_EQ(NoteTable::nFrequencies[72], 1047);
  EXPECT_EQ(NoteTable::nFrequencies[107], 7902);
  Note n = NewNote("C#4 V80 Ipiano P00");
  EXPECT_EQ(n.GetNote(), "C#");
  EXPECT_EQ(n.GetOctave(), 4);
  // The digits are hexadecimal: V80 is 128 of 255. Panning is centred on 80, so P00 gives (0 -
  // 128) / 255.
  EXPECT_DOUBLE_EQ(n.GetVolume(), 128.0 / 255);
  EXPECT_EQ(n.GetInst(), "piano");
  EXPECT_DOUBLE_EQ(n.GetPanning(), -128.0 / 255);
  Note rest = NewNote("-- VFF");
  EXPECT_EQ(rest.GetNote(), "");
  EXPECT_DOUBLE_EQ(rest.GetVolume(), 1);
  EXPECT_EQ(NewNote(" C4").GetNote(), "") << "a leading blank makes the first word empty";
  EXPECT_EQ(NewNote("Db4").GetNote(), "") << "upper-cased flats are never found";
  // V without digits and P with only one are passed over, leaving the volume at -1 for not set and
  // the panning at 0.
  Note shortWords = NewNote("C4 V P1");
  EXPECT_DOUBLE_EQ(shortWords.GetVolume(), -1);
  EXPECT_DOUBLE_EQ(shortWords.GetPanning(), 0);
}

}  // namespace
}  // namespace kestrodyn::sonterra
