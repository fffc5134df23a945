/*
 * Checks the path of the speaker's sound from processor cycles to finished buffers. An
 * AppleSpeaker counts cycles, completes a sample about every 46 of them at the normal clock, and
 * hands levels to a SpeakerBitstream, which packs them into bits and also keeps float samples; the
 * high-quality kind fills float buffers. Full or flushed buffers go to a RecordingSink, where the
 * tests compare them. SlotSoundOutput is tested last: it passes buffers on through the memory
 * cells of a slot.
 */
#include <gtest/gtest.h>

#include <bit>

#include "core/hardware/apple_speaker.h"
#include "core/hardware/slot_sound_output.h"
#include "core/hardware/speaker_bitstream.h"
#include "core/hardware/speaker_output.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "hardware/test_host.h"
#include "base/clock.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"

namespace kestrodyn::hardware {
namespace {

using ::kestrodyn::testing::StepClock;

using Sink = testing::RecordingSink;

// The buffer size is in 32-bit words, so the default holds 384 * 32 = 12288 bits.
std::unique_ptr<SpeakerBitstream> Stream(Sink& sink, int words = 384) {
  auto s = NewSpeakerBitstream(words, &sink, 22050, &settings::SpeakerBitstreamDiv);
  EXPECT_OK(s);
  return std::move(*s);
}

TEST(SpeakerBitstream, LevelsBecomeRunsOfOneBits) {
  Sink sink;
  auto s = Stream(sink);
  // A level v is written as v one bits and a closing zero, from the top bit of the word down. Ten
  // zero levels take bits 31 to 22, and the 2 becomes 110 in bits 21 to 19: 13 bits, the count
  // that leads the packet.
  for (int i = 0; i < 10; i++) s->WriteSample(7);  // 7 / 8 = 0
  s->WriteSample(20);                               // 20 / 8 = 2
  s->Flush();
  ASSERT_EQ(sink.packets.size(), 1u);
  EXPECT_EQ(sink.packets[0], (std::vector<uint64_t>{13, (1u << 21) | (1u << 20)}));
  EXPECT_EQ(DecodeBits(13, {sink.packets[0][1]}, 0.25f),
            (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f}));
  ASSERT_EQ(sink.raw.size(), 1u);
  EXPECT_EQ(sink.raw[0].size(), 11u);
  EXPECT_EQ(sink.raw[0][10], 0.5f);
  EXPECT_EQ(s->bitcount, 0);
}

TEST(SpeakerBitstream, PacketLengthAndFullBuffers) {
  Sink sink;
  auto s = Stream(sink, 4);
  for (int i = 0; i < 16; i++) s->WriteSample(24);  // v = 3: four bits each
  s->FlushPacked();
  ASSERT_EQ(sink.packets.size(), 1u);
  EXPECT_EQ(sink.packets[0].size(), 4u) << "64 bits: three data words";
  // Level 3 is 1110, and eight of these fill a word.
  EXPECT_EQ(sink.packets[0][1], 0xEEEEEEEEu);

  // A sample that does not fit what is left flushes first.
  sink.packets.clear();
  // Four words hold 128 bits. 21 samples use 126, and the 22nd would need 132, so the packet
  // leaves with 126 bits. The last four samples open the next one with 24.
  for (int i = 0; i < 25; i++) s->WriteSample(40);  // v = 5: six bits each, 150 bits
  s->WriteSample(80);                               // v = 10: eleven bits, which still fit
  EXPECT_EQ(sink.packets.size(), 1u);
  EXPECT_EQ(sink.packets[0][0], 126u);
  EXPECT_EQ(s->bitcount, 11 + (150 - 126));
}

TEST(SpeakerBitstream, SilentBuffersAreDropped) {
  Sink sink;
  auto s = Stream(sink);
  // 3 / 8 is 0, so no one bit is ever written, and a buffer without sound is emptied without
  // reaching the sink.
  for (int i = 0; i < 100; i++) s->WriteSample(3);
  s->Flush();
  EXPECT_TRUE(sink.packets.empty());
  EXPECT_TRUE(sink.raw.empty());
  EXPECT_EQ(s->bitcount, 0);
  EXPECT_EQ(s->rawcount, 0);

  // What counts is the level before the ramp: 16 / 8 = 2 is sound, although the stored sample is
  // scaled to 0.
  s->ramp = 0.0f;
  s->WriteSample(16);
  s->FlushRaw();
  ASSERT_EQ(sink.raw.size(), 1u) << "a positive level is handed over even at ramp 0";
  EXPECT_EQ(sink.raw[0][0], 0.0f);
  // Clears out the bits that the 16 left behind, so that the muted part starts from an empty
  // buffer.
  s->FlushPacked();
  sink.packets.clear();

  settings::MuteCPU = true;
  for (int i = 0; i < 100; i++) s->WriteSample(64);
  s->Flush();
  // The setting is global and has to be restored, or the tests that follow would run muted.
  settings::MuteCPU = false;
  EXPECT_EQ(sink.raw.size(), 1u);
  EXPECT_TRUE(sink.packets.empty());
  EXPECT_EQ(s->bitcount, 0);
}

TEST(SpeakerBitstream, RawBuffersFlushWhenFull) {
  Sink sink;
  auto s = Stream(sink);
  for (int i = 0; i < 4095; i++) s->WriteSample(8);
  EXPECT_TRUE(sink.raw.empty());
  // The 4096th sample meets a full buffer's limit and causes the hand-over itself, without a call
  // to Flush.
  s->WriteSample(8);
  ASSERT_EQ(sink.raw.size(), 1u);
  EXPECT_EQ(sink.raw[0].size(), 4096u);
  EXPECT_EQ(s->rb, 1);
}

TEST(SpeakerBitstream, RefusesSizesItCannotHoldAndNeverOverflows) {
  Sink sink;
  for (int words : {0, -1, SpeakerBitstream::kMaxBufferWords + 1})
    EXPECT_FALSE(NewSpeakerBitstream(words, &sink, 22050, &settings::SpeakerBitstreamDiv).Ok()) << words;
  EXPECT_FALSE(NewAppleSpeaker(&sink, 22050, 1023000, 0).Ok());

  auto s = Stream(sink, 1);
  s->WriteSample(8 * 100);  // 101 bits into a 32-bit buffer
  EXPECT_LE(s->bitcount, s->maxbits);
  // Level 2 needs three bits and the only word is full, so the cut-off run of 31 ones and a zero
  // goes out first. The new packet then holds 110, which is 0xC0000000.
  s->WriteSample(8 * 2);
  s->FlushPacked();
  ASSERT_EQ(sink.packets.size(), 2u);
  EXPECT_EQ(sink.packets[0], (std::vector<uint64_t>{32, 0xFFFFFFFEu})) << "the ones that fit, and the closing zero";
  EXPECT_EQ(sink.packets[1], (std::vector<uint64_t>{3, 0xC0000000u}));
}

// Cycles between completed samples, over n samples.
std::vector<int64_t> Periods(AppleSpeaker& sp, int n) {
  std::vector<int64_t> out;
  int64_t cycles = 0;
  // Feeds one cycle at a time and notes the count whenever SampleCounter moves, so leap ticks show
  // as periods of 47.
  while (out.size() < static_cast<size_t>(n)) {
    const uint64_t before = sp.SampleCounter;
    sp.Increment(1);
    cycles++;
    if (sp.SampleCounter != before) {
      out.push_back(cycles);
      cycles = 0;
    }
  }
  return out;
}

TEST(AppleSpeaker, SamplePeriodsAndLeapTicks) {
  Sink sink;
  auto sp = *NewAppleSpeaker(&sink, 22050, 1023000, 384);
  // 1023000 / 22050 is 46.39, rounded to 46. The missing 0.39 adds up to a whole cycle in about
  // 2.5 samples, rounded to 3, so every third sample gets one extra tick.
  EXPECT_EQ(sp->TicksPerSample, 46);
  EXPECT_EQ(sp->LeapTicksEvery, 3u);
  EXPECT_EQ(sp->LeapTickSign, 1);
  EXPECT_EQ(Periods(*sp, 10), (std::vector<int64_t>{46, 46, 46, 47, 46, 46, 47, 46, 46, 47}));

  sp->AdjustClock(2 * 1023000);
  // 92.79 rounds up to 93, so the error is negative and every fifth sample is a tick shorter: 1 /
  // 0.2109 is about 4.7.
  EXPECT_EQ(sp->TicksPerSample, 93);
  EXPECT_NEAR(sp->TPSErrorMargin, -0.2109, 1e-4);
  EXPECT_EQ(sp->LeapTicksEvery, 5u);
  EXPECT_EQ(sp->LeapTickSign, -1);

  // The clock is an exact multiple of the sample rate, so there is no error to make up and leap
  // ticks are off.
  sp->AdjustClock(46 * 22050);
  EXPECT_EQ(sp->TicksPerSample, 46);
  EXPECT_EQ(sp->LeapTicksEvery, 0u);
  const auto periods = Periods(*sp, 20);
  EXPECT_EQ(periods[5], 46);
  EXPECT_EQ(std::count(periods.begin() + 1, periods.end(), 46), 19);
}

// Counting an instruction's cycles at once gives the samples that counting
// them one by one gives, across leap ticks and level changes.
TEST(AppleSpeaker, RunsOfCyclesCountAsSingleCycles) {
  Sink bulk, single;
  // The smallest buffer size makes hand-overs frequent, so the comparison also covers runs of
  // cycles that cross the end of a buffer.
  auto a = *NewAppleSpeakerHQ(&bulk, 22050, 1023000, 1, 10);
  auto b = *NewAppleSpeakerHQ(&single, 22050, 1023000, 1, 10);
  for (int i = 0; i < 400; i++) {
    const int cycles = 2 + i % 6;
    a->Increment(cycles);
    for (int c = 0; c < cycles; c++) b->Increment(1);
    if (i % 7 == 0) {
      a->ToggleSpeaker(i % 2 == 0);
      b->ToggleSpeaker(i % 2 == 0);
    }
  }
  a->Flush();
  b->Flush();
  EXPECT_FALSE(single.raw.empty());
  EXPECT_EQ(bulk.raw, single.raw);
  EXPECT_EQ(bulk.blocking, single.blocking);
  EXPECT_EQ(a->SampleCounter, b->SampleCounter);
  EXPECT_EQ(a->AccumulatedCycles, b->AccumulatedCycles);
}

// A speaker handed its cycles late, up to its horizon, hands its buffers
// over after the same instructions as one handed every instruction's cycles.
TEST(AppleSpeaker, HorizonKeepsHandOversInPlace) {
  struct Variant {
    bool hq;
    int size;
  };
  for (const Variant variant : {Variant{true, 1}, Variant{false, 8}, Variant{false, 64}}) {
    Sink eachSink, lateSink;
    auto make = [&](Sink& sink) {
      return variant.hq ? *NewAppleSpeakerHQ(&sink, 22050, 1023000, variant.size, 10)
                        : *NewAppleSpeaker(&sink, 22050, 1023000, variant.size);
    };
    auto each = make(eachSink);
    auto late = make(lateSink);
    // Cycles already run but not yet given to the late speaker. They may grow only until they
    // reach its horizon.
    int64_t held = 0;
    int64_t horizon = late->Horizon();
    for (int i = 0; i < 20000; i++) {
      const int cycles = 2 + i % 5;
      // Accesses come in bursts, so some samples are loud.
      const bool access = (i / 300) % 2 == 0 ? i % 3 == 0 : i % 41 == 0;
      if (access) {
        // The held cycles passed before the access, so they must be counted before the toggle
        // changes the level.
        if (held > 0) late->Increment(held);
        held = 0;
        late->ToggleSpeaker(i % 2 == 0);
        each->ToggleSpeaker(i % 2 == 0);
      }
      each->Increment(cycles);
      held += cycles;
      // An access can change when the next buffer is due, so the horizon from before it no longer
      // holds.
      if (access) horizon = late->Horizon();
      if (held >= horizon) {
        late->Increment(held);
        held = 0;
        horizon = late->Horizon();
      }
      // Compared after every instruction, because a hand-over that comes late would no longer show
      // in the final contents.
      ASSERT_EQ(lateSink.raw.size(), eachSink.raw.size()) << "instruction " << i;
      ASSERT_EQ(lateSink.packets.size(), eachSink.packets.size()) << "instruction " << i;
    }
    // Guards against a pass in which neither speaker handed over anything.
    EXPECT_GT(eachSink.raw.size() + eachSink.packets.size(), 2u);
    EXPECT_EQ(lateSink.raw, eachSink.raw);
    EXPECT_EQ(lateSink.packets, eachSink.packets);
  }
}

TEST(AppleSpeaker, AdjustClockFlushesAndClearsTheLevel) {
  Sink sink;
  auto sp = *NewAppleSpeaker(&sink, 22050, 1023000, 384);
  sp->ToggleSpeaker(false);
  // Three whole samples and 10 cycles of a fourth, so the clock changes in the middle of a sample.
  sp->Increment(46 * 3 + 10);
  EXPECT_GT(sp->HQLevel, 0);
  sp->AdjustClock(1023000);
  EXPECT_EQ(sp->HQLevel, 0);
  EXPECT_EQ(sp->TicksPerSample, 46);
  EXPECT_EQ(sink.packets.size(), 1u);
  EXPECT_EQ(sink.raw.size(), 1u);
  sp->Increment(0);
  EXPECT_EQ(sp->ImA(), "SPEAKER");
}

TEST(AppleSpeaker, IdleFade) {
  Sink sink;
  auto sp = *NewAppleSpeaker(&sink, 22050, 46 * 22050, 384);
  sp->ToggleSpeaker(false);
  // 46 * 178 = 8188 cycles, still below 8192; the next sample passes the limit and starts the
  // fade.
  sp->Increment(46 * 178);  // the last sample before 8192 idle cycles
  EXPECT_EQ(sp->sbs->ramp, 1.0f);
  std::vector<float> ramps;
  for (int i = 0; i < 11; i++) {
    sp->Increment(46);
    ramps.push_back(sp->sbs->ramp);
  }
  // The steps down begin at 0.04, double up to 0.32 and then halve again to 0.02, after which the
  // ramp drops to 0 and stays there.
  EXPECT_EQ(ramps, (std::vector<float>{0.96f, 0.92f, 0.84f, 0.68f, 0.36f, 0.20f, 0.12f, 0.08f, 0.06f, 0.0f, 0.0f}));
  // One access ends the fade: the next sample is back at full strength, with no gradual rise.
  sp->ToggleSpeaker(false);
  sp->Increment(46);
  EXPECT_EQ(sp->sbs->ramp, 1.0f);
}

TEST(AppleSpeaker, HighQualitySamplesAndFlush) {
  Sink sink;
  auto sp = *NewAppleSpeakerHQ(&sink, 22050, 46 * 22050, 1, 10);
  // The size is given in words, as for the bitstream, and 1 becomes 32 samples.
  EXPECT_EQ(sp->BufferSize, 32);
  sp->Flush();
  EXPECT_TRUE(sink.blocking.empty());
  sp->ToggleSpeaker(false);
  sp->Increment(46);
  // All 46 cycles of the sample count as on, scaled by a tenth. The comparison is exact, so the
  // factor is built from floats here too.
  EXPECT_EQ(sp->HQBuffers[0][0], 46.0f * (1.0f / 10.0f));
  sp->ToggleSpeaker(true);
  sp->Increment(46 * 2);
  // Only three samples are waiting. An explicit flush hands over such a partial buffer with the
  // blocking call.
  sp->Flush();
  ASSERT_EQ(sink.blocking.size(), 1u);
  EXPECT_EQ(sink.blocking[0].size(), 3u);
  EXPECT_EQ(sink.blocking[0][1], 0.2f) << "a write adds 2 to an off period";
  sp->Increment(46 * 32);
  EXPECT_EQ(sink.raw.size(), 1u) << "a full buffer goes out without waiting";
  EXPECT_EQ(sink.raw[0].size(), 32u);
  EXPECT_FALSE(NewAppleSpeakerHQ(&sink, 22050, 1023000, 1, 0).Ok());
}

TEST(SlotSoundOutput, HandsBuffersOverThroughTheSlotCells) {
  auto mm = memory::NewMemoryMap();
  std::vector<std::vector<uint64_t>> got;
  std::vector<bool> packed;
  mm->SetWaveCallback(2, [&](int, const std::vector<uint64_t>& w, int, bool p) {
    got.push_back(w);
    packed.push_back(p);
  });
  StepClock clock{0};
  SlotSoundOutput out(mm.get(), 2, &clock);
  const std::vector<float> samples = {0.5f, -1.0f};
  out.PassWaveBufferNB(samples, 22050);
  out.PassWaveBuffer(samples, 22050);
  // The callbacks have to finish before their results are read.
  mm->WaitAudioTasks();
  ASSERT_EQ(got.size(), 2u);
  // A sample travels as the bit pattern of its float in the low half of a memory word, not as a
  // converted number.
  for (const auto& w : got) EXPECT_EQ(w, (std::vector<uint64_t>{std::bit_cast<uint32_t>(0.5f), std::bit_cast<uint32_t>(-1.0f)}));
  EXPECT_EQ(out.Dropped(), 0);
}

TEST(SlotSoundOutput, DropsABufferNobodyTakes) {
  auto mm = memory::NewMemoryMap();
  StepClock clock{0};
  SlotSoundOutput out(mm.get(), 1, &clock);
  const int64_t busy = memory::MemoryMap::MEMBASE(1) + memory::cell::AudioTrigger;
  // A trigger that is not zero marks a buffer still waiting to be taken. Nothing clears it here,
  // so the output waits out its time limit on the step clock and then gives up.
  memory::Store(mm->Data[busy], 128);
  out.PassWaveBuffer(std::vector<float>{1.0f}, 22050);
  EXPECT_EQ(out.Dropped(), 1);
  EXPECT_GE(clock.now, std::chrono::nanoseconds(SlotSoundOutput::kHandOverWait).count());
  // The cells may be written only once the trigger is free, so a buffer still waiting there is not
  // overwritten.
  EXPECT_EQ(mm->R(memory::MemoryMap::MEMBASE(1) + memory::cell::AudioSampleCount), 0u) << "nothing written";
}

}  // namespace
}  // namespace kestrodyn::hardware
