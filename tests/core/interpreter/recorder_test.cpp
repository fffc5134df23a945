/*
 * Tests what the recorder puts into its blocks, down to single bytes. Changes come in through
 * Receive or through writes to the memory map, wait in a queue, and become chunks in the open
 * block when Drain runs; CommitBlock closes that block. Most tests start without the poller task
 * and drain by hand, so that chunk counts and delays are exact. Chunks and Records below take the
 * bytes apart again without using the player. The last test runs the real poller against a clock
 * that tasks may share.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/interpreter/recorder.h"
#include "encoding/mempak/mempak.h"
#include "interpreter/fixture.h"
#include "interpreter/shared_fake_clock.h"
#include "linkweave/link_weave_bundle.h"
#include "support/assert_ok.h"

namespace kestrodyn::interpreter::testing {
namespace {

// One decoded chunk; the delay is in microseconds since the timed chunk before it.
struct Chunk {
  int64_t delay = 0;
  std::string id;
  std::vector<uint8_t> payload;  // without the frame's CR LF
};

// Reads three bytes, high byte first. There is no bounds check, so at + 2 must lie within b.
uint64_t Get24(const std::vector<uint8_t>& b, size_t at) {
  return (uint64_t{b[at]} << 16) | (uint64_t{b[at + 1]} << 8) | b[at + 2];
}

// Walks a block's chunks forwards, checking each trailing length.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& block) {
  std::vector<Chunk> out;
  size_t at = 0;
  // A chunk is a 3-byte delay, a 3-byte length, the frame and the length again, so it takes 9 +
  // len bytes: a frame of 24 makes a chunk of 33. Six bytes must be left before the header can be
  // read.
  while (at + 6 <= block.size()) {
    const auto delay = static_cast<int64_t>(Get24(block, at));
    const size_t len = Get24(block, at + 3);
    EXPECT_LE(at + 9 + len, block.size());
    // EXPECT only reports a length that runs past the block, so the loop has to end here before
    // the frame is read.
    if (at + 9 + len > block.size()) break;
    EXPECT_EQ(Get24(block, at + 6 + len), len);
    linkweave::LinkWeaveBundle b;
    EXPECT_OK(b.UnmarshalBinary(std::span(block).subspan(at + 6, len)));
    // Decoding leaves the frame's closing CR LF on the payload; it is cut off so that tests can
    // compare the recorded bytes alone.
    if (b.Payload.size() >= 2) b.Payload.resize(b.Payload.size() - 2);
    out.push_back({delay, b.ID, b.Payload});
    at += 9 + len;
  }
  // Leftover bytes after the last whole chunk count as a failure.
  EXPECT_EQ(at, block.size());
  return out;
}

// The records of a "BMU" payload: (address, value), new values first.
std::vector<std::pair<int64_t, uint64_t>> Records(const std::vector<uint8_t>& payload) {
  std::vector<std::pair<int64_t, uint64_t>> out;
  // The first three bytes are the record count.
  size_t at = 3;
  for (uint64_t i = 0; i < Get24(payload, 0) && at < payload.size(); i++) {
    auto d = mempak::Decode(std::span(payload).subspan(at));
    EXPECT_OK(d.error);
    // Without a positive length the next record's place is unknown, so decoding cannot go on.
    if (d.error || d.length <= 0) break;
    out.emplace_back(d.address, d.value);
    at += static_cast<size_t>(d.length);
  }
  EXPECT_EQ(at, payload.size());
  return out;
}

class RecorderTest : public InterpreterFixture {
 protected:
  void SetUp() override {
    ent = Make(0);
    ASSERT_TRUE(ent);
  }
  // Gives a running recorder whose opening chunks are already in the block. An empty folder name
  // keeps the blocks in memory, and Start(false) leaves draining to the test.
  std::shared_ptr<Recorder> Started(const std::string& folder = "") {
    auto r = NewRecorder(*ent, folder, {});
    EXPECT_OK(r);
    (*r)->Start(false);
    (*r)->Drain();
    return *r;
  }
  // The chunks that came after the recorder's start.
  std::vector<Chunk> After(Recorder& r, size_t skip) {
    // Only the open block is looked at, not committed ones. The clamp turns a skip beyond the end
    // into an empty result instead of an invalid iterator.
    auto all = Chunks(r.BlockBuffer());
    return {all.begin() + static_cast<long>(std::min(skip, all.size())), all.end()};
  }
  std::shared_ptr<Interpreter> ent;
};

TEST_F(RecorderTest, StartsWithSnapshotThenProcessorAndWritesTheBlockExampleByteExact) {
  auto r = Started();
  auto first = Chunks(r->BlockBuffer());
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].id, "FUL");
  EXPECT_EQ(first[1].id, "CPU");
  EXPECT_EQ(first[1].payload.size(), 36u);
  const size_t start = r->BlockBuffer().size();

  // 1,234,000 ns are 1234 microseconds, which is the 00 04 D2 that opens the expected bytes.
  clock.now += 1'234'000;
  r->Receive(memory::MemoryChange{.Global = 0x2400, .Value = {0xC1, 0xA0}});
  r->Drain();
  // The frame is 0x18 = 24 bytes: "BMU", 0x23, 18 payload bytes and CR LF. Small bytes are escaped
  // as FF and the byte plus 0x80, so FF 82 is 02. Unescaped, the payload is 00 00 02, then 08 00
  // 24 C1 and 08 00 24 A0: a count of two, the new value and the old.
  const std::vector<uint8_t> want = {0x00, 0x04, 0xD2, 0x00, 0x00, 0x18, 0x42, 0x4D, 0x55, 0x23, 0xFF, 0x80,
                                     0xFF, 0x80, 0xFF, 0x82, 0xFF, 0x88, 0xFF, 0x80, 0x24, 0xC1, 0xFF, 0x88,
                                     0xFF, 0x80, 0x24, 0xA0, 0x0D, 0x0A, 0x00, 0x00, 0x18};
  EXPECT_EQ(std::vector<uint8_t>(r->BlockBuffer().begin() + static_cast<long>(start), r->BlockBuffer().end()), want);

  // Slot 3's global address is in the record.
  r->Receive(memory::MemoryChange{.Global = 0x302400, .Value = {0xC1, 0xA0}});
  r->Drain();
  // Three chunks are skipped: the snapshot, the processor and the change checked above.
  auto c = After(*r, 3);
  ASSERT_EQ(c.size(), 1u);
  // After the count, the address takes three bytes, low byte first: 00 24 30 is 0x302400. An
  // address in slot 0 needs only two, as in the example above.
  EXPECT_EQ(std::vector<uint8_t>(c[0].payload.begin() + 3, c[0].payload.begin() + 8),
            (std::vector<uint8_t>{0x10, 0x00, 0x24, 0x30, 0xC1}));
  r->Stop();
}

TEST_F(RecorderTest, WritesOfTheSlotReachTheRecorderWithNewAndOldValues) {
  // The silent write sets the old value before recording starts; the normal write further down is
  // the one that is recorded.
  mm->WriteInterpreterMemorySilent(0, 0x2400, 0xA0);
  auto r = Started();
  const size_t before = Chunks(r->BlockBuffer()).size();
  mm->WriteInterpreterMemory(0, 0x2400, 0xC1);
  r->Drain();
  auto c = After(*r, before);
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c[0].id, "BMU");
  EXPECT_EQ(std::vector<uint8_t>(c[0].payload.begin(), c[0].payload.end()),
            (std::vector<uint8_t>{0x00, 0x00, 0x02, 0x08, 0x00, 0x24, 0xC1, 0x08, 0x00, 0x24, 0xA0}));
  r->Stop();
  // The write's chunk is the one a change handed to Receive makes.
  auto direct = Started();
  direct->Receive(memory::MemoryChange{.Global = 0x2400, .Value = {0xC1, 0xA0}});
  direct->Drain();
  // A second recorder opens with the same two chunks, so the skip taken from the first one fits
  // here too.
  auto d = After(*direct, before);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].payload, c[0].payload);
  direct->Stop();

  // Stopped: the map no longer hands writes over.
  const auto blocks = r->GetMemBlocks();
  mm->WriteInterpreterMemory(0, 0x2400, 0x11);
  // Nothing was queued by the write, so there is nothing to drain.
  EXPECT_EQ(r->Drain(), 0u);
  EXPECT_EQ(r->GetMemBlocks().size(), blocks.size());
}

TEST_F(RecorderTest, WritesInARowShareAChunkThatPlaysBackwardsAndKeepTheirPlaceAmongSnapshots) {
  auto r = Started();
  const size_t before = Chunks(r->BlockBuffer()).size();
  mm->WriteInterpreterMemory(0, 0x2400, 1);
  mm->WriteInterpreterMemory(0, 0x2400, 2);
  mm->WriteInterpreterMemory(0, 0x2401, 5);
  r->Increment(kRecorderSnapshotCycles);  // a snapshot between writes of the same task
  mm->WriteInterpreterMemory(0, 0x2402, 7);
  // Five events were queued, four writes and one snapshot, but they make three chunks because the
  // first three writes are merged.
  EXPECT_EQ(r->Drain(), 5u);
  auto c = After(*r, before);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].id, "BMU");
  // Old values last write first: played backwards, 0x2400 ends as it was before the first write.
  EXPECT_EQ(Records(c[0].payload), (std::vector<std::pair<int64_t, uint64_t>>{
                                       {0x2400, 1}, {0x2400, 2}, {0x2401, 5}, {0x2401, 0}, {0x2400, 1}, {0x2400, 0}}));
  EXPECT_EQ(c[1].id, "CPU");
  EXPECT_EQ(c[2].id, "BMU");
  EXPECT_EQ(Records(c[2].payload), (std::vector<std::pair<int64_t, uint64_t>>{{0x2402, 7}, {0x2402, 0}}));
  // The batch read the clock once: only its first timed chunk carries the delay.
  EXPECT_EQ(c[2].delay, 0);
  r->Stop();
}

TEST_F(RecorderTest, ChangesMakeRecordsOrNothing) {
  struct Case {
    const char* name;
    int64_t global;
    std::vector<uint64_t> values;
    // Expected record addresses. For an even number of values the first half is new and the second
    // half old, both covering the same addresses; with three values there is no such half, so all
    // count as new.
    std::vector<int64_t> addresses = {};  // of the records, in order; empty: no chunk
  };
  const std::vector<Case> cases = {
      {.name = "display block", .global = 0x41005, .values = {1, 0}},
      {.name = "display layer record", .global = 0xBA26B, .values = {1, 0}},
      {.name = "below the display block", .global = 0x40FFF, .values = {1, 0}, .addresses = {0x40FFF, 0x40FFF}},
      {.name = "past the layer record", .global = 0xBA36B, .values = {1, 0}, .addresses = {0xBA36B, 0xBA36B}},
      {.name = "three words",
       .global = 0x800,
       .values = {1, 2, 3, 4, 5, 6},
       .addresses = {0x800, 0x801, 0x802, 0x800, 0x801, 0x802}},
      {.name = "odd count is new values", .global = 0x800, .values = {1, 2, 3}, .addresses = {0x800, 0x801, 0x802}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // A recorder for each case keeps the chunks of one from being counted in the next.
    auto r = Started();
    const size_t before = Chunks(r->BlockBuffer()).size();
    r->Receive(memory::MemoryChange{.Global = tc.global, .Value = tc.values});
    r->Drain();
    auto c = After(*r, before);
    if (tc.addresses.empty()) {
      EXPECT_TRUE(c.empty());
    } else {
      ASSERT_EQ(c.size(), 1u);
      ASSERT_EQ(Get24(c[0].payload, 0), tc.addresses.size());
      size_t at = 3;
      for (size_t i = 0; i < tc.addresses.size(); i++) {
        auto d = mempak::Decode(std::span(c[0].payload).subspan(at));
        ASSERT_OK(d.error);
        EXPECT_EQ(d.address, tc.addresses[i]);
        EXPECT_EQ(d.value, tc.values[i]);
        at += static_cast<size_t>(d.length);
      }
    }
    r->Stop();
  }
}

TEST_F(RecorderTest, LongGapsGoInFillerChunksThatCarryTheWholeDelay) {
  auto r = Started();
  const size_t before = Chunks(r->BlockBuffer()).size();
  // 20 s are 20,000,000 microseconds, more than the 24-bit delay can hold. A chunk with no records
  // takes 16,777,215 of them and the real change carries the other 3,222,785.
  clock.now += 20'000'000'000;
  r->Receive(memory::MemoryChange{.Global = 0x2400, .Value = {1, 0}});
  r->Drain();
  auto c = After(*r, before);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].id, "BMU");
  EXPECT_EQ(c[0].payload, (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(c[0].delay, 0xFFFFFF);
  EXPECT_EQ(c[0].delay + c[1].delay, 20'000'000);
  EXPECT_EQ(Get24(c[1].payload, 0), 2u);
  r->Stop();
}

TEST_F(RecorderTest, SnapshotsCountCyclesAndModesQueueAsTheyShould) {
  auto r = Started();
  r->Increment(250'000);
  // One call queues at most one snapshot and takes one interval off the count: 250,000 - 102,300 =
  // 147,700. That is still more than an interval, so a single further cycle is enough for the next
  // snapshot.
  EXPECT_EQ(r->AccCycles(), 147'700);
  EXPECT_EQ(r->Drain(), 1u);
  r->Increment(1);
  EXPECT_EQ(r->Drain(), 1u);
  r->SetMemMode(0x630);
  r->SetMemMode(0x630);
  // Repeating the same memory mode queues nothing, whereas the video mode further down is queued
  // both times.
  EXPECT_EQ(r->Drain(), 1u);
  r->SetVidMode(3);
  r->SetVidMode(3);
  EXPECT_EQ(r->Drain(), 2u);
  auto c = Chunks(r->BlockBuffer());
  // The last three chunks are the one memory mode and the two video modes. The first four payload
  // bytes hold the old mode, so the check starts at the new one.
  EXPECT_EQ(c[c.size() - 3].id, "MMD");
  EXPECT_EQ(std::vector<uint8_t>(c[c.size() - 3].payload.begin() + 4, c[c.size() - 3].payload.end()),
            (std::vector<uint8_t>{0, 0, 6, 0x30}));
  EXPECT_EQ(c.back().id, "VMD");
  r->Stop();
}

TEST_F(RecorderTest, BlocksAreCutOnlyBeforeASnapshotPastTheirSizeAndFiveHundredStay) {
  auto r = *NewRecorder(*ent, "", {});
  const linkweave::LinkWeaveBundle cpu{.ID = "CPU", .Payload = std::vector<uint8_t>(36), .Binary = true};
  // The limit is exclusive: a block of exactly 0x40000 bytes still takes the snapshot, one byte
  // more makes the snapshot open a new block.
  for (size_t fill : {size_t{0x40000}, size_t{0x40001}}) {
    SCOPED_TRACE(fill);
    r->CommitBlock();
    const size_t blocks = r->GetMemBlocks().size();
    r->Out(std::vector<uint8_t>(fill - r->BlockBuffer().size(), 0));
    r->WriteBlock(0, cpu);
    EXPECT_EQ(r->GetMemBlocks().size(), blocks + (fill > 0x40000 ? 1 : 0));
    if (fill > 0x40000) {
      EXPECT_EQ(Chunks(r->BlockBuffer())[0].id, "CPU");
    }
  }
  // Brings the number of committed blocks to 501, each marked with its index. The oldest is
  // dropped, and the last kept is index 500, stored as F4 01.
  for (int i = static_cast<int>(r->GetMemBlocks().size()); i < 501; i++) {
    r->Out({static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});
    r->CommitBlock();
  }
  auto kept = r->GetMemBlocks();
  ASSERT_EQ(kept.size(), 500u);
  EXPECT_EQ(kept.back(), (std::vector<uint8_t>{500 & 0xFF, 500 >> 8}));
}

TEST_F(RecorderTest, DiskRecordingWritesNumberedBlocksAndAFailedWriteStopsItKeepingTheBlocks) {
  auto r = Started("/local/video001.rec");
  r->Receive(memory::MemoryChange{.Global = 0x2400, .Value = {1, 0}});
  r->Drain();
  r->CommitBlock();
  const auto dir = tempHome.Path() / "Kestrodyn" / "video001.rec";
  ASSERT_TRUE(std::filesystem::exists(dir / "block000001.s")) << dir;
  EXPECT_EQ(std::filesystem::file_size(dir / "block000001.s"), r->GetMemBlocks()[0].size());

  // The folder goes; the next block cannot be written.
  std::filesystem::remove_all(dir);
  // A plain file under the folder's name keeps the folder from being created again, so the next
  // write has to fail.
  std::ofstream(dir.string()) << "in the way";
  r->Receive(memory::MemoryChange{.Global = 0x2401, .Value = {2, 0}});
  r->Drain();
  r->CommitBlock();
  EXPECT_FALSE(r->IsRecording());
  EXPECT_NE(r->WriteError(), "");
  EXPECT_EQ(r->GetMemBlocks().size(), 2u);
  r->Stop();
  // The failed write ended the recording but kept its block in memory, and Stop still commits what
  // is left as a third.
  EXPECT_EQ(r->GetMemBlocks().size(), 3u);
  std::filesystem::remove(dir);
}

TEST_F(RecorderTest, StopOfARecorderNeverStartedChangesNothing) {
  auto r = *NewRecorder(*ent, "", {{1, 2}, {3, 4}});
  // The last block handed in becomes the open one and the other stays committed. As the recorder
  // never started, Stop does not commit the open block.
  EXPECT_EQ(r->BlockBuffer(), (std::vector<uint8_t>{3, 4}));
  r->Stop();
  EXPECT_EQ(r->GetMemBlocks().size(), 1u);
  EXPECT_FALSE(r->IsRecording());
}

TEST(RecorderTask, ThePollerWritesEveryEventBeforeStopEnds) {
  StepClock clock{StepClock::kIn2023};
  auto mm = memory::NewMemoryMap();
  hardware::testing::TestRoms roms;
  const kestrodyn::testing::TempFolder home("recorder");
  files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.String()}));
  auto ent = NewInterpreter("main", std::make_shared<TestDialect>(), nullptr, *mm, 1, "apple2.yaml", &clock);
  ASSERT_OK(ent);
  {
    auto r = *NewRecorder(**ent, "", {});
    r->Start();
    // The | 1 keeps each value different from the zero of untouched memory, so each of the 1000
    // writes is a real change.
    for (int i = 0; i < 1000; i++) mm->WriteInterpreterMemory(1, 0x2000 + i, static_cast<uint64_t>(i & 0xFF) | 1);
    r->Stop();
    // The test never drains, so whatever is in the block was written by the poller or by Stop.
    auto blocks = r->GetMemBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    std::set<int64_t> written;
    for (const auto& c : Chunks(blocks[0]))
      if (c.id == "BMU")
        for (const auto& [address, value] : Records(c.payload)) written.insert(address);
    EXPECT_EQ(written.size(), 1000u);
    // Stop closes the recording with a processor snapshot.
    EXPECT_EQ(Chunks(blocks[0]).back().id, "CPU");
  }
  // The layer is global and points into this test's temporary folder, so it must not outlive the
  // test.
  files::SetLayer(nullptr);
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
