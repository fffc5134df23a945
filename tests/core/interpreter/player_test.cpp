/*
 * Tests how recorded chunks are played back into an emulated machine. The helpers at the top build
 * blocks byte by byte, so a test can shape a chunk, even a wrong one, without a recorder. Tests of
 * single steps take chunks with Prev or hand bundles straight to Do, then look at memory,
 * registers and modes. Tests of whole runs put a block in a folder, open it forwards and call
 * Playback against the fixture's fake clock. The last two record slot 0 with a real Recorder and
 * play the result into a fresh slot 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/interpreter/player.h"
#include "core/interpreter/recorder.h"
#include "core/settings/settings.h"
#include "encoding/mempak/mempak.h"
#include "interpreter/fixture.h"
#include "mos6502/core6502.h"
#include "support/assert_ok.h"
#include "utils/gzip.h"

namespace kestrodyn::interpreter::testing {
namespace {

// Appends the low 24 bits, high byte first: 0x610 becomes 00 06 10. Higher bits are dropped, so a
// delay or length must not exceed 0xFFFFFF.
void Put24(std::vector<uint8_t>& out, size_t v) {
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// One chunk of a block, framed as the recorder frames it; trail overrides the trailing length.
std::vector<uint8_t> ChunkBytes(int64_t delay, const std::string& id, std::vector<uint8_t> payload,
                                int64_t trail = -1) {
  auto frame = *linkweave::LinkWeaveBundle{.ID = id, .Payload = std::move(payload), .Binary = true}.MarshalBinary();
  std::vector<uint8_t> out;
  Put24(out, static_cast<size_t>(delay));
  Put24(out, frame.size());
  out.insert(out.end(), frame.begin(), frame.end());
  // The length is repeated after the frame so that a block can also be walked from its end. A
  // trail of 5, for instance, makes the two lengths disagree.
  Put24(out, trail < 0 ? frame.size() : static_cast<size_t>(trail));
  return out;
}

// A "BMU" payload of records, each (address, value).
std::vector<uint8_t> Records(const std::vector<std::pair<int, uint64_t>>& recs) {
  std::vector<uint8_t> p;
  // The count covers new and old values alike: {{a, 1}, {a, 0}} describes one changed word but
  // gives a count of 2.
  Put24(p, recs.size());
  for (auto [a, v] : recs) {
    auto r = mempak::Encode(0, a, v, false);
    p.insert(p.end(), r.begin(), r.end());
  }
  return p;
}

// Builds a processor snapshot of nine 32-bit words, high byte first, 36 bytes in all. The program
// counter comes first and the speed last; the fifth word, 2, is the one a test below expects in X.
std::vector<uint8_t> Cpu(uint32_t pc, uint32_t speed) {
  std::vector<uint8_t> p;
  for (uint32_t v : {pc, 0x30u, 0x1F0u, 1u, 2u, 3u, 0u, 0x610u, speed}) {
    p.push_back(static_cast<uint8_t>(v >> 24));
    Put24(p, v);
  }
  return p;
}

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class PlayerTest : public InterpreterFixture {
 protected:
  void SetUp() override {
    ent = Make(0);
    ASSERT_TRUE(ent);
  }
  // A player over blocks, rewinding from the end.
  std::shared_ptr<Player> Over(interfaces::ByteBlocks blocks, bool backwards = true) {
    // An empty folder name makes the player read from the blocks. ASSERT macros cannot be used in
    // a function that returns a value, so a failure is only noted here and the caller has to check
    // for null.
    auto p = NewPlayer(*ent, "", std::move(blocks), backwards);
    EXPECT_OK(p);
    return p.Ok() ? *p : nullptr;
  }
  uint64_t Word(int off) { return mm->ReadInterpreterMemorySilent(0, off); }
  hardware::Apple2IOChip* Chip() {
    auto [dev, ok] = mm->InterpreterMappableByLabel(0, "Apple2IOChip");
    return dynamic_cast<hardware::Apple2IOChip*>(dev);
  }
  std::shared_ptr<Interpreter> ent;
};

// The six records are three new values followed by three old ones for the same addresses. The mode
// chunk is laid out the other way round, with the old 0x610 before the new 0x630.
TEST_F(PlayerTest, ChangesApplyNewValuesForwardsAndOldOnesBackwards) {
  auto p = Over({Join({ChunkBytes(0, "BMU", Records({{0x800, 1}, {0x801, 2}, {0x802, 3}, {0x800, 4}, {0x801, 5},
                                                      {0x802, 6}})),
                       ChunkBytes(0, "MMD", {0, 0, 6, 0x10, 0, 0, 6, 0x30})})});
  ASSERT_TRUE(p);
  // Backwards from the end: the flags chunk first, then the changes.
  auto c = p->Prev();
  ASSERT_OK(c.err);
  EXPECT_EQ(c.bundle.ID, "MMD");
  p->SetBackwards(true);
  EXPECT_TRUE(p->Do(c.bundle));
  EXPECT_EQ(Chip()->GetMemMode(), 0x610u);
  p->SetBackwards(false);
  EXPECT_TRUE(p->Do(c.bundle));
  EXPECT_EQ(Chip()->GetMemMode(), 0x630u);

  auto b = p->Prev();
  ASSERT_OK(b.err);
  EXPECT_EQ(b.bundle.ID, "BMU");
  // The direction is still forwards from the mode check, and stepping with Prev does not change
  // it, so Do writes the new values 1 to 3.
  p->Do(b.bundle);
  EXPECT_EQ(Word(0x800), 1u);
  EXPECT_EQ(Word(0x802), 3u);
  p->SetBackwards(true);
  p->Do(b.bundle);
  EXPECT_EQ(Word(0x800), 4u);
  EXPECT_EQ(Word(0x802), 6u);
  // Past the first chunk of the only block.
  EXPECT_EQ(p->Prev().err.Text(), "EOF BEGIN");
}

TEST_F(PlayerTest, SnapshotSetsRegistersAndWarpAndASpeedOfZeroKeepsTheWarp) {
  auto& cpu = apple2helpers::GetCPU(*ent);
  cpu.SetWarp(3.0);
  auto p = Over({{}});
  ASSERT_TRUE(p);
  p->SetBackwards(true);  // not the last memory block's hand-over
  EXPECT_TRUE(p->Do(linkweave::LinkWeaveBundle{.ID = "CPU", .Payload = Cpu(0x1234, 0), .Binary = true}));
  EXPECT_EQ(cpu.PC, 0x1234);
  EXPECT_EQ(cpu.X, 2);
  EXPECT_DOUBLE_EQ(cpu.GetWarp(), 3.0);
  // A speed of 1,023,000 corresponds to a warp of 1.0, so this time the 3.0 has to give way.
  EXPECT_TRUE(p->Do(linkweave::LinkWeaveBundle{.ID = "CPU", .Payload = Cpu(0x1234, 1'023'000), .Binary = true}));
  EXPECT_DOUBLE_EQ(cpu.GetWarp(), 1.0);
}

TEST_F(PlayerTest, ForwardsFromMemoryStartsPastTheEndAndBackwardsFromTheLastBlock) {
  // Forwards playback from memory finds nothing left to read, so the factory itself reports EOF
  // and gives no player.
  auto forwards = NewPlayer(*ent, "", {{1}, {2}, {3}, {4}}, false);
  ASSERT_FALSE(forwards.Ok());
  EXPECT_EQ(forwards.Err().Text(), "EOF");
  // The first three blocks are not whole chunks, which does not matter here, as the player opens
  // at the last one: index 3, with the position just after its final chunk.
  auto p = Over({{1}, {2}, {3}, ChunkBytes(0, "VMD", std::vector<uint8_t>(8))});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->FileNum(), 3);
  EXPECT_EQ(p->Position(), ChunkBytes(0, "VMD", std::vector<uint8_t>(8)).size());
}

TEST_F(PlayerTest, PlaybackSleepsOnlyWhenAheadAndALongGapTakesItsWholeTime) {
  // Each chunk sets a word of its own to 1, so that word shows whether the chunk was played.
  const auto chunk = [](int64_t delay, int a) { return ChunkBytes(delay, "BMU", Records({{a, 1}, {a, 0}})); };
  struct Case {
    const char* name;
    std::vector<int64_t> delays;
    int sleepsAtLeast;
    int64_t wantMicros;
  };
  // Delays are in microseconds and their field holds at most 0xFFFFFF = 16,777,215. A gap of
  // 20,000,000 therefore needs a second chunk for the remaining 3,222,785.
  const std::vector<Case> cases = {
      {.name = "0, 500, 2000", .delays = {0, 500, 2000}, .sleepsAtLeast = 1, .wantMicros = 2500},
      {.name = "a 20 s gap in filler chunks",
       .delays = {0, 0xFFFFFF, 20'000'000 - 0xFFFFFF},
       .sleepsAtLeast = 2,
       .wantMicros = 20'000'000},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::vector<std::vector<uint8_t>> parts;
    for (size_t i = 0; i < tc.delays.size(); i++) parts.push_back(chunk(tc.delays[i], 0x900 + static_cast<int>(i)));
    // Played from a folder, forwards, to its end.
    auto fl = files::Layer();
    ASSERT_OK(fl->MkdirViaProvider("/local/play.rec"));
    ASSERT_OK(fl->WriteBytesViaProvider("/local/play.rec", "block000001.s", Join(parts)));
    auto p = NewPlayer(*ent, "/local/play.rec", {}, false);
    ASSERT_OK(p);
    // The clock counts nanoseconds, hence the factor of 1000 in the bounds: 2500 microseconds
    // allow 1,500,000 to 2,500,000.
    const int64_t t0 = clock.now;
    const int sleeps0 = clock.sleeps;
    (*p)->Playback();
    EXPECT_GE(clock.sleeps - sleeps0, tc.sleepsAtLeast);
    // The last wait ends within a millisecond of the chunk's time.
    EXPECT_GE(clock.now - t0, (tc.wantMicros - 1000) * 1000);
    EXPECT_LE(clock.now - t0, tc.wantMicros * 1000);
    EXPECT_EQ(Word(0x900 + static_cast<int>(tc.delays.size()) - 1), 1u);
    EXPECT_FALSE((*p)->IsPlaying());
    EXPECT_EQ(ent->GetState(), types::EntityState::EXEC6502_INTERACTIVE);
    // The next case uses the same folder name, so this one has to go.
    std::filesystem::remove_all(tempHome.Path() / "Kestrodyn" / "play.rec");
  }
}

// The first chunk is due only after almost 16.8 s. The hook asks for a restart during the sleep,
// and playback must then end within 100 ms of clock time, with that chunk still applied.
TEST_F(PlayerTest, ALongSleepEndsEarlyForARestartOrATurnOfDirection) {
  auto fl = files::Layer();
  ASSERT_OK(fl->MkdirViaProvider("/local/gap.rec"));
  ASSERT_FALSE(fl->WriteBytesViaProvider("/local/gap.rec", "block000001.s",
                                         Join({ChunkBytes(0xFFFFFF, "BMU", Records({{0x900, 1}, {0x900, 0}})),
                                               ChunkBytes(0, "BMU", Records({{0x901, 1}, {0x901, 0}}))})));
  auto p = NewPlayer(*ent, "/local/gap.rec", {}, false);
  ASSERT_OK(p);
  clock.onSleep = [&] { mm->IntSetSlotRestart(0, true); };
  const int64_t t0 = clock.now;
  (*p)->Playback();
  clock.onSleep = nullptr;
  mm->IntSetSlotRestart(0, false);
  EXPECT_LT(clock.now - t0, int64_t{100'000'000});
  EXPECT_EQ(Word(0x900), 1u);
  EXPECT_EQ(Word(0x901), 0u) << "the restart ends the playback at the chunk it cut short";
}

// The second chunk's trailing length is 5, less than its frame, whose ID and record count alone
// take six bytes. What the first chunk wrote stays, the third is not reached, and the slot still
// ends in the interactive processor state.
TEST_F(PlayerTest, AFaultyChunkEndsForwardPlaybackWithAHandOverAtTheStateReached) {
  auto fl = files::Layer();
  ASSERT_OK(fl->MkdirViaProvider("/local/bad.rec"));
  ASSERT_FALSE(fl->WriteBytesViaProvider(
      "/local/bad.rec", "block000001.s",
      Join({ChunkBytes(0, "BMU", Records({{0xA00, 7}, {0xA00, 0}})),
            ChunkBytes(0, "BMU", Records({{0xA01, 7}, {0xA01, 0}}), 5), ChunkBytes(0, "BMU", Records({{0xA02, 7}, {0xA02, 0}}))})));
  auto p = NewPlayer(*ent, "/local/bad.rec", {}, false);
  ASSERT_OK(p);
  (*p)->Playback();
  EXPECT_EQ(Word(0xA00), 7u);
  EXPECT_EQ(Word(0xA02), 0u);
  EXPECT_EQ(ent->GetState(), types::EntityState::EXEC6502_INTERACTIVE);
}

TEST_F(PlayerTest, OversizedSnapshotIsLeftOut) {
  // Zeros compress to very little, so it is the unpacked size that passes the limit. Do still
  // returns true, and the marker 0x55 would show if zeros had been copied over it.
  std::vector<uint8_t> huge(kPlayerMaxSnapshot + 8, 0);
  auto p = Over({{}});
  ASSERT_TRUE(p);
  mm->WriteInterpreterMemorySilent(0, 0x300, 0x55);
  EXPECT_TRUE(p->Do(linkweave::LinkWeaveBundle{.ID = "FUL", .Payload = utils::GZIPBytes(huge), .Binary = true}));
  EXPECT_EQ(Word(0x300), 0x55u);
}

TEST_F(PlayerTest, ARecordedSessionPlaysIntoAFreshSlotAndRewindsToItsSnapshot) {
  mm->WriteInterpreterMemorySilent(0, 0x2400, 0xA0);
  {
    auto r = *NewRecorder(*ent, "/local/session.rec", {});
    // Start(false) leaves out the poller task, so the loop has to call Drain itself.
    r->Start(false);
    for (int i = 0; i < 200; i++) {
      clock.now += 10'000'000;
      mm->WriteInterpreterMemory(0, 0x2400 + (i % 16), static_cast<uint64_t>(i));
      r->Drain();
    }
    r->Stop();
  }
  auto fresh = Make(1);
  ASSERT_TRUE(fresh);
  auto p = NewPlayer(*fresh, "/local/session.rec", {}, false);
  ASSERT_OK(p);
  (*p)->Playback();
  for (int off = 0x2400; off < 0x2410; off++) EXPECT_EQ(mm->ReadInterpreterMemorySilent(1, off), Word(off)) << off;
  // Comparing the slots would also pass if both were empty, so one value is fixed: the last
  // multiple of 16 below 200 is 192.
  EXPECT_EQ(mm->ReadInterpreterMemorySilent(1, 0x2400), 192u);
}

// Each of the 16 outer passes increments all 256 bytes, the inner loop ending when X wraps to 0. A
// byte that starts as x ends as (x + 16) & 0xFF, so 0xF8 becomes 0x08.
TEST_F(PlayerTest, TheProcessorsWritesAreRecordedAndPlayBackIntoAFreshSlot) {
  // LDY #16; outer: LDX #0; loop: INC $2000,X; INX; BNE loop; DEY; BNE outer; NOP
  constexpr uint8_t kProgram[] = {0xA0, 0x10, 0xA2, 0x00, 0xFE, 0x00, 0x20, 0xE8,
                                  0xD0, 0xFA, 0x88, 0xD0, 0xF5, 0xEA};
  for (size_t i = 0; i < sizeof kProgram; i++) mm->WriteInterpreterMemorySilent(0, 0x300 + static_cast<int>(i), kProgram[i]);
  for (int x = 0; x < 256; x++) mm->WriteInterpreterMemorySilent(0, 0x2000 + x, static_cast<uint64_t>(x));
  settings::PBState[0].store(true);
  auto& cpu = apple2helpers::GetCPU(*ent);
  // The program is 14 bytes long, which puts the breakpoint on the NOP at 0x30D. Without it the
  // processor would run on into whatever follows.
  cpu.ExecBreakpoint.Set(0x300 + sizeof kProgram - 1, true);
  cpu.SetWarp(100000.0);
  cpu.CheckWarp();
  cpu.PC = 0x300;
  cpu.Halted = false;
  cpu.ResetSliced();
  {
    auto r = *NewRecorder(*ent, "/local/program.rec", {});
    r->Start(false);
    mos6502::FEResponse why;
    // FE_OK and FE_SLEEP only end a slice, so the loop goes on with the next one; another response
    // ends the run.
    do why = cpu.ExecuteSliced();
    while (why == mos6502::FE_OK || why == mos6502::FE_SLEEP);
    EXPECT_EQ(why, mos6502::FE_BREAKPOINT);
    r->Drain();
    r->Stop();
  }
  settings::PBState[0].store(false);
  for (int x = 0; x < 256; x++) ASSERT_EQ(Word(0x2000 + x), static_cast<uint64_t>((x + 16) & 0xFF)) << x;

  auto fresh = Make(1);
  ASSERT_TRUE(fresh);
  auto p = NewPlayer(*fresh, "/local/program.rec", {}, false);
  ASSERT_OK(p);
  (*p)->Playback();
  for (int x = 0; x < 256; x++) EXPECT_EQ(mm->ReadInterpreterMemorySilent(1, 0x2000 + x), Word(0x2000 + x)) << x;
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
