/*
 * Exercises the memory map through its public calls, checking what each write path stores and what
 * it reports. The store holds ten slots of 0x100000 words. A slot's first 0x20000 words are
 * machine memory, which can be routed through blocks registered in the slot's unit, and the words
 * above them form a global area with its own change rules. Global calls take an index into the
 * whole store, while interpreter calls take a slot and an offset. Later tests cover what hangs off
 * the writes: the device registry, the remote mirror and the audio hand-over.
 */
#include "core/memory/memory_map.h"

#include <gtest/gtest.h>

#include <bit>
#include <mutex>

#include "base/console.h"
#include "base/panic.h"
#include "core/memory/mapped_region.h"
#include "encoding/mempak/mempak.h"
#include "test_support.h"

namespace kestrodyn::memory {
namespace {

using testing::HookRecorder;
using testing::MapFlatRAM;

class MemoryMapTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so every test starts from a fresh map.
  // Many expectations rely on untouched words reading 0.
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
};

TEST_F(MemoryMapTest, GlobalIndicesOutsideTheStoreAreIgnored) {
  HookRecorder hook;
  // All ten slots are hooked so that a bad index folded into some slot by mistake would show up as
  // a report.
  for (int s = 0; s < 10; s++) hook.Attach(*mm, s);
  mm->WriteGlobal(0xA00000, 5);
  mm->WriteGlobal(-1, 5);
  mm->WriteGlobalSilent(0xA00000, 5);
  EXPECT_EQ(mm->ReadGlobal(0xA00000), 0u);
  EXPECT_EQ(mm->ReadGlobal(-1), 0u);
  // 0x9FFFFF is the store's last word. One index further, ReadGlobal gives 0 but R panics, so R
  // needs an index already known to be in range.
  EXPECT_EQ(mm->R(0x9FFFFF), 0u);
  EXPECT_TRUE(hook.calls.empty());
  EXPECT_THROW(mm->R(0xA00000), Panic);
}

// Slots are taken modulo ten: 13 becomes 3, and 3 * 0x100000 is 0x300000.
TEST_F(MemoryMapTest, MembaseReducesTheSlot) {
  EXPECT_EQ(MemoryMap::MEMBASE(3), 0x300000);
  EXPECT_EQ(MemoryMap::MEMBASE(13), 0x300000);
}

TEST_F(MemoryMapTest, MachineMemoryWritesAreStoredAndReportedEvenWhenUnchanged) {
  HookRecorder hook;
  hook.Attach(*mm, 3);
  // The word already holds 0, so this write changes nothing, yet it has to appear as the first of
  // the two reports.
  mm->WriteGlobal(3 * 0x100000 + 0x0400, 0);  // no bank claims $0400
  mm->WriteGlobal(3 * 0x100000 + 0x0400, 7);
  EXPECT_EQ(mm->R(0x300400), 7u);
  ASSERT_EQ(hook.calls.size(), 2u);
  EXPECT_EQ(hook.calls[0], std::make_tuple(3, int64_t{0x300400}, uint64_t{0}));
  // Slot 13 reduces to 3, so this reads the same word as global index 0x300400.
  EXPECT_EQ(mm->ReadInterpreterMemory(13, 0x400), 7u);
}

// In the global area only a change counts, unlike machine memory. W's result says whether the word
// changed: false for 9 over 9, true for 10 over 9.
TEST_F(MemoryMapTest, GlobalAreaWritesOfTheSameValueStoreAndReportNothing) {
  HookRecorder hook;
  hook.Attach(*mm, 1);
  const int64_t g = 0x100000 + cell::LED0;
  mm->WriteGlobal(g, 9);
  mm->WriteGlobal(g, 9);
  EXPECT_EQ(hook.calls.size(), 1u);
  EXPECT_FALSE(mm->W(g, 9));
  EXPECT_TRUE(mm->W(g, 10));
}

// Both writes change their cell, so the missing reports come from which cells they are and not
// from the unchanged-value rule.
TEST_F(MemoryMapTest, ActiveAndLayerStateCellsAreNeverReported) {
  HookRecorder hook;
  hook.Attach(*mm, 2);
  mm->WriteGlobal(0x200000 + cell::ActiveState, 1);
  mm->WriteGlobal(0x200000 + cell::LayerState, 1);
  EXPECT_TRUE(hook.calls.empty());
  EXPECT_EQ(mm->R(0x200000 + cell::ActiveState), 1u);
}

TEST_F(MemoryMapTest, SilentPathsTouchOnlyTheFlatWord) {
  auto ram = MapFlatRAM(*mm, 0);
  HookRecorder hook;
  hook.Attach(*mm, 0);
  mm->WriteInterpreterMemorySilent(0, 0x300, 0x55);
  // Slot 10 becomes slot 0, so the value is found at global index 0x301 below.
  mm->WriteInterpreterMemorySilent(10, 0x301, 0x66);  // the slot is reduced
  EXPECT_EQ(mm->ReadInterpreterMemorySilent(0, 0x300), 0x55u);
  EXPECT_EQ(mm->R(0x301), 0x66u);
  EXPECT_TRUE(hook.calls.empty());
}

// An offset outside the slot's area reaches neither a neighbour slot nor,
// wrapped, the slot's own cells: reads give 0 and writes are dropped.
TEST_F(MemoryMapTest, OffsetsOutsideTheSlotAreaAreRefused) {
  auto ram = MapFlatRAM(*mm, 4);
  HookRecorder hook;
  for (int s = 0; s < 10; s++) hook.Attach(*mm, s);
  mm->W(0x3FFFFB, 0x11);                  // slot 3's last words
  mm->W(0x400000 + cell::CameraView, 2);  // slot 4's own cell
  mm->W(0x500000, 0x22);                  // slot 5's first word
  // Added to slot 4's base without a check, -5 would hit 0x3FFFFB in slot 3 and 0x100000 would hit
  // 0x500000 in slot 5. Wrapped to the slot's size, 0x100000 + CameraView would hit slot 4's own
  // cell. The three words set above would reveal each of these, and the two extremes test the
  // arithmetic at the limits of int.
  for (int off : {-5, -1, 0x100000, 0x100000 + cell::CameraView, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(off);
    mm->WriteInterpreterMemory(4, off, 0x99);
    mm->WriteInterpreterMemorySilent(4, off, 0x99);
    EXPECT_EQ(mm->ReadInterpreterMemory(4, off), 0u);
    EXPECT_EQ(mm->ReadInterpreterMemorySilent(4, off), 0u);
  }
  EXPECT_EQ(mm->R(0x3FFFFB), 0x11u);
  EXPECT_EQ(mm->R(0x400000 + cell::CameraView), 2u);
  EXPECT_EQ(mm->R(0x500000), 0x22u);
  EXPECT_TRUE(hook.calls.empty());
  // The area's last word is still the slot's.
  mm->WriteInterpreterMemory(4, 0xFFFFF, 7);
  EXPECT_EQ(mm->R(0x4FFFFF), 7u);
}

// Reduction applies to slots of ten and above in the interpreter calls, but a negative slot
// panics. CreateMemoryHint does not reduce at all, so 10 is refused there.
TEST_F(MemoryMapTest, NegativeSlotIsAProgrammingError) {
  EXPECT_THROW(mm->WriteInterpreterMemory(-1, 0, 0), Panic);
  EXPECT_THROW(mm->ReadInterpreterMemory(-1, 0), Panic);
  EXPECT_THROW(mm->CreateMemoryHint(10, "x", {}), Panic);
}

TEST_F(MemoryMapTest, LanguageCardSecondBankStoresBesideItsAddress) {
  // "main.lcbank2" answers for $D000-$DFFF but keeps its words at offset $C000.
  auto lc2 = NewMemoryBlockRAM(mm.get(), 0x200000, 0xD000, 0x1000, true, "main.lcbank2", 0xC000);
  auto& unit = mm->BlockMapper(2);
  unit.Register(lc2);
  unit.SetBankWRITE(0xD0, 0xE0, lc2);
  unit.SetBankREAD(0xD0, 0xE0, lc2);
  uint64_t v = 7;
  // The block keeps $D010 at 0xD010 - 0xD000 + 0xC000 = 0xC010, which is global index 0x20C010 in
  // slot 2. The word at 0x20D010 stays 0.
  EXPECT_TRUE(unit.Do(0xD010, MemoryAction::WRITE, v));
  EXPECT_EQ(mm->R(0x20C010), 7u);
  EXPECT_EQ(mm->R(0x20D010), 0u);
  // Absolute answers with the index of the address, 0x20D010, and not with the index where the
  // block stores the word.
  EXPECT_EQ(unit.Absolute(0xD010, MemoryAction::WRITE), (AbsoluteIndex{0x20D010, true}));
  mm->WriteInterpreterMemory(2, 0xD011, 8);
  EXPECT_EQ(mm->R(0x20C011), 8u);
  EXPECT_EQ(mm->ReadInterpreterMemory(2, 0xD011), 8u);
}

TEST_F(MemoryMapTest, WritesToARomPageLandInTheFlatWord) {
  std::vector<uint64_t> image(0x100, 0xEA);
  // The ROM's nominal global index is 0x20000 + 0xF800 = 0x2F800, but its words come from the
  // image. The last check confirms that nothing is kept at that index.
  auto rom = NewMemoryBlockROM(mm.get(), 0x20000, 0xF800, 0x100, true, "rom.monitor", image);
  auto& unit = mm->BlockMapper(0);
  unit.Register(rom);
  unit.PageSetREAD(0xF8, rom);
  unit.PageSetWRITE(0xF8, rom);
  uint64_t v = 1;
  // Do returns false because the ROM does not take the write. The machine path then falls back to
  // the slot's flat word at 0xF800, while reads of the same address still come from the ROM image.
  EXPECT_FALSE(unit.Do(0xF800, MemoryAction::WRITE, v));
  mm->WriteInterpreterMemory(0, 0xF800, 0x42);
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 0xF800), 0xEAu);
  EXPECT_EQ(mm->R(0xF800), 0x42u);
  // The slot words behind the ROM's nominal global index are not its storage.
  EXPECT_EQ(mm->R(0x2F800), 0u);
}

TEST_F(MemoryMapTest, BankedWritesReportTheBackingIndex) {
  auto ram = MapFlatRAM(*mm, 4);
  HookRecorder hook;
  hook.Attach(*mm, 4);
  mm->WriteInterpreterMemory(4, 0x2000, 0x11);
  EXPECT_EQ(mm->R(0x402000), 0x11u);
  // The block's control block and the machine path each report the change.
  ASSERT_EQ(hook.calls.size(), 2u);
  // The two reports are identical, so a hook must tolerate hearing of one change twice.
  for (auto& c : hook.calls) EXPECT_EQ(c, std::make_tuple(4, int64_t{0x402000}, uint64_t{0x11}));
  hook.calls.clear();
  mm->WriteInterpreterMemory(4, 0x2000, 0x11);  // unchanged: only the machine path reports
  EXPECT_EQ(hook.calls.size(), 1u);
}

// BlockWrite differs here from WriteInterpreterMemory: when no block takes a machine memory word
// it is dropped, without the fallback to the flat word.
TEST_F(MemoryMapTest, BlockWriteThroughTheUnitSkipsUnclaimedWords) {
  auto rom = NewMemoryBlockROM(mm.get(), 0x20000, 0xF000, 0x1000, true, "rom", std::vector<uint64_t>(0x1000, 0x60));
  auto& unit = mm->BlockMapper(0);
  unit.Register(rom);
  unit.SetBankWRITE(0xF0, 0x100, rom);
  mm->BlockWrite(0xF000, {1, 2, 3});
  EXPECT_EQ(mm->R(0xF000), 0u);  // nothing claims the writes: nothing stored

  auto ram = MapFlatRAM(*mm, 1);
  // Global index 0x100300 is offset 0x300 of slot 1, so the third value lands at 0x302.
  mm->BlockWrite(0x100300, {1, 2, 3});
  EXPECT_EQ(mm->ReadInterpreterMemory(1, 0x302), 3u);

  mm->BlockWrite(0x1A0000, {4, 4});  // global area: stored directly, even unchanged
  EXPECT_EQ(mm->R(0x1A0001), 4u);
}

TEST_F(MemoryMapTest, BlockWritePrKeepsBits8To31AndClearsTheTop) {
  // Of this value only bits 8 to 31 survive, 0x9ABCDE00. The new low byte 0x41 is put under them,
  // giving 0x9ABCDE41 with the upper 32 bits cleared.
  mm->W(0x1A0000, 0x123456789ABCDEF0ull);
  mm->BlockWritePr(0x1A0000, {0x41});
  EXPECT_EQ(mm->R(0x1A0000), 0x000000009ABCDE41ull);

  // The mapper moves the offset only when its flag is set, so finding 0x42 at 0x1A0010 shows that
  // BlockWritePr passes true.
  mm->SetMapper(1, [](int off, bool flag) { return flag ? off + 0x10 : off; });
  mm->BlockWritePr(0x1A0000, {0x42});
  EXPECT_EQ(mm->R(0x1A0010), 0x42u);
}

TEST_F(MemoryMapTest, BlockReadSharesTheStore) {
  // The view is taken before the write, so seeing 99 through it proves that it refers to the
  // store's own words and is not a copy.
  WordView view = mm->BlockRead(0x500000, 4);
  mm->W(0x500002, 99);
  EXPECT_EQ(Load(view[2]), 99u);
  // Four words from 0x9FFFFE would end two words past the store. The whole range has to fit, not
  // just its start.
  EXPECT_THROW(mm->BlockRead(0x9FFFFE, 4), Panic);
}

TEST_F(MemoryMapTest, ZeroClearsMachineMemoryOnly) {
  ConsoleCapture capture;
  // This is 0x31FFFF, the last word of slot 3's machine memory. Index 0x320000 is the first word
  // of the global area, which Zero must leave alone.
  mm->W(0x30FFFF + 0x10000, 1);
  mm->W(0x300000, 1);
  mm->W(0x320000, 1);
  mm->Zero(3);
  EXPECT_EQ(mm->R(0x300000), 0u);
  EXPECT_EQ(mm->R(0x31FFFF), 0u);
  EXPECT_EQ(mm->R(0x320000), 1u);
  EXPECT_EQ(capture.Output() + capture.Log(), "") << "a diagnostic for -verbose only";
}

TEST_F(MemoryMapTest, MemDumpPrintsSixteenBytesALine) {
  ConsoleCapture capture;
  mm->W(0x10, 0x1A9);
  // The three words are 0x0E, 0x0F and 0x10. A new line with its address label starts at each
  // multiple of 16, so the first two print without a label. Only the low byte of 0x1A9 is shown,
  // as 0xa9.
  mm->MemDump(0, 0x0E, 3);
  EXPECT_EQ(capture.Output(), "0x00 0x00 \n0x0010: 0xa9 \n");
}

// The smallest region that can be registered: 0x100 words labelled "fake", with an empty control
// block and none of the optional parts.
class FakeDevice : public MappedRegion {
 public:
  FakeDevice(MemoryMap* mm, int slot, int base)
      : MappedRegion(mm, slot * 0x100000, base, 0x100, "fake", MemoryControlBlock(mm), nullptr, nullptr, nullptr) {}
};

TEST_F(MemoryMapTest, DeviceRegistryAndPageCache) {
  auto dev = std::make_shared<FakeDevice>(mm.get(), 5, 0xC000);
  mm->MapInterpreterRegion(5, MemoryRange{0xC000, 0x100}, dev);
  // The region covers $C000 to $C0FF. A disabled device is still found there, with false as the
  // second result, so callers must check both parts. At $C100 there is no device at all.
  auto [found, enabled] = mm->InterpreterMappableAtAddress(5, 0xC080);
  EXPECT_EQ(found, dev.get());
  EXPECT_TRUE(enabled);
  dev->SetEnabled(false);
  EXPECT_FALSE(mm->InterpreterMappableAtAddress(5, 0xC0FF).second);
  EXPECT_EQ(mm->InterpreterMappableAtAddress(5, 0xC100).first, nullptr);
  EXPECT_EQ(mm->InterpreterMappableByLabel(5, "fake").first, dev.get());
  EXPECT_FALSE(mm->InterpreterMappableByLabel(5, "other").second);
  EXPECT_THROW(mm->MapInterpreterRegion(10, MemoryRange{0, 1}, dev), Panic);

  auto zp = std::make_shared<FakeDevice>(mm.get(), 5, 0);
  mm->MapInterpreterRegion(5, MemoryRange{0, 0x100}, zp);
  EXPECT_EQ(mm->InterpreterMappableAtAddress(5, 0x10001).first, nullptr);
  // $10000 finds the device based at 0, while $10001 finds none.
  EXPECT_EQ(mm->InterpreterMappableAtAddress(5, 0x10000).first, zp.get());
}

// Stands in for the remote connection and keeps each outgoing message. It starts out connected,
// and the tests change its state directly.
class RecordingClient : public RemoteSyncClient {
 public:
  int State() const override { return state; }
  int RIndex() const override { return rindex; }
  void SetRIndex(int i) override { rindex = i; }
  void PutOutgoing(std::vector<uint8_t> message) override {
    std::lock_guard lock(mutex);
    sent.push_back(std::move(message));
  }
  int state = RemoteSyncClient::kConnected;
  // Starts at -1 so that the 4 passed to SetMemorySync can be seen to arrive.
  int rindex = -1;
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(MemoryMapTest, RemoteMirrorSendsWritesAboveTheLayerStateCell) {
  auto client = std::make_shared<RecordingClient>();
  // Slot 12 reduces to 2, so the writes into slot 2 below are the ones mirrored.
  mm->SetMemorySync(12, 4, client);
  EXPECT_EQ(client->rindex, 4);
  mm->WriteGlobal(0x200000 + cell::LayerState, 1);
  EXPECT_TRUE(client->sent.empty());
  mm->WriteGlobal(0x200000 + cell::Paddles, 0x8000);
  mm->WriteGlobal(0x200000 + cell::Paddles, 0x8000);  // unchanged, still mirrored
  ASSERT_EQ(client->sent.size(), 2u);
  // Each message is the letter D followed by one mempak record of the offset and value. The record
  // is encoded with 0 as its first argument even though the write was made in slot 2.
  std::vector<uint8_t> expected{'D'};
  auto record = mempak::Encode(0, cell::Paddles, 0x8000, false);
  expected.insert(expected.end(), record.begin(), record.end());
  EXPECT_EQ(client->sent[0], expected);
  // The machine path feeds the mirror as well, not only WriteGlobal.
  mm->WriteInterpreterMemory(2, cell::Paddles + 1, 3);
  EXPECT_EQ(client->sent.size(), 3u);

  client->state = 5;  // not connected: nothing sent, the write still happens
  mm->WriteGlobal(0x200000 + cell::Paddles, 1);
  EXPECT_EQ(client->sent.size(), 3u);
  EXPECT_EQ(mm->R(0x200000 + cell::Paddles), 1u);
}

struct AudioCall {
  int slot;
  std::vector<uint64_t> samples;
  int rate;
  bool packed;
};

TEST_F(MemoryMapTest, AudioHandOverPassesACopyAndClearsTheCells) {
  std::mutex mutex;
  std::vector<AudioCall> calls;
  // The callback runs in an audio task, so it appends under the mutex. Slot 11 reduces to 1.
  mm->SetWaveCallback(11, [&](int slot, const std::vector<uint64_t>& s, int rate, bool packed) {
    std::lock_guard lock(mutex);
    calls.push_back({slot, s, rate, packed});
  });
  const int64_t base = MemoryMap::MEMBASE(1);
  mm->BlockWrite(base + cell::AudioSamples, {10, 20, 30});
  mm->WriteGlobal(base + cell::AudioSampleCount, 3);
  // The low bits of the format hold the rate and bit 16 marks packed samples: 65536 + 22050 is
  // read as 22050, packed. Bit 17, used further down, suppresses the callback.
  mm->WriteGlobal(base + cell::AudioFormat, (1 << 16) | 22050);
  // Writing 128 starts the hand-over at once, so samples, count and format must all be in place
  // before it.
  mm->WriteGlobal(base + cell::AudioTrigger, 128);
  // The writer may refill at once; the task must still see the samples as handed over.
  mm->BlockWrite(base + cell::AudioSamples, {0, 0, 0});
  // The calls may be read only after this wait, since the task could still be adding to them.
  mm->WaitAudioTasks();
  EXPECT_EQ(mm->R(base + cell::AudioTrigger), 0u);
  EXPECT_EQ(mm->R(base + cell::AudioSampleCount), 0u);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].slot, 1);
  EXPECT_EQ(calls[0].samples, (std::vector<uint64_t>{10, 20, 30}));
  EXPECT_EQ(calls[0].rate, 22050);
  EXPECT_TRUE(calls[0].packed);

  // Suppressed: the cells are cleared, no callback.
  mm->WriteGlobal(base + cell::AudioSampleCount, 1);
  mm->WriteGlobal(base + cell::AudioFormat, (1 << 17) | 8000);
  mm->WriteGlobal(base + cell::AudioTrigger, 128);
  mm->WaitAudioTasks();
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(mm->R(base + cell::AudioTrigger), 0u);
}

// With a count of 0 nothing is handed over, and the trigger keeps its 128. The second attempt
// writes that same 128 again and must not be lost to the unchanged-value rule. It clears the
// trigger although no callback is set.
TEST_F(MemoryMapTest, AudioHandOverWithNoSamplesLeavesTheTrigger) {
  const int64_t base = MemoryMap::MEMBASE(0);
  mm->WriteGlobal(base + cell::AudioTrigger, 128);
  EXPECT_EQ(mm->R(base + cell::AudioTrigger), 128u);
  // A repeated write of the same value still starts the hand-over.
  mm->WriteGlobal(base + cell::AudioSampleCount, 1);
  mm->WriteGlobal(base + cell::AudioTrigger, 128);
  EXPECT_EQ(mm->R(base + cell::AudioTrigger), 0u);
}

TEST_F(MemoryMapTest, AudioCountPastTheMapIsAProgrammingError) {
  mm->SetWaveCallback(9, [](int, const std::vector<uint64_t>&, int, bool) {});
  const int64_t base = MemoryMap::MEMBASE(9);
  // Slot 9 is the last slot, so 0x100000 samples from its base already run past the store. The
  // count 1 << 63 turns negative as a signed 64-bit number, which a plain signed comparison would
  // let through.
  for (uint64_t count : {uint64_t{0x100000}, uint64_t{1} << 63}) {
    mm->WriteGlobal(base + cell::AudioSampleCount, count);
    EXPECT_THROW(mm->WriteGlobal(base + cell::AudioTrigger, 128), Panic) << count;
  }
}

TEST_F(MemoryMapTest, DirectSendAudioCallsAtOnce) {
  std::vector<bool> packedFlags;
  mm->SetWaveCallback(0, [&](int, const std::vector<uint64_t>&, int, bool packed) { packedFlags.push_back(packed); });
  mm->DirectSendAudio(0, {1}, 44100);
  // No wait for audio tasks is needed, because the callback has run by the time the call returns.
  // Slot 10 reduces to 0, where the callback was set.
  mm->DirectSendAudioPacked(10, {1}, 44100);
  EXPECT_EQ(packedFlags, (std::vector<bool>{false, true}));
}

TEST(PackedAudio, DecodesFinishedSamplesOnly) {
  // Bits are read from bit 31 downwards. Each 0 ends a sample whose value is the number of 1s
  // before it times the step: 110 gives 1.0, 10 gives 0.5 and 0 gives 0.0. The last two 1s have no
  // closing 0 and are dropped.
  const uint64_t word = 0b11010011ull << 24;
  EXPECT_EQ(DecodePackedAudio(8, {word}, 0.5f), (std::vector<float>{1.0f, 0.5f, 0.0f}));
  EXPECT_EQ(DecodePackedAudio(0, {}, 0.5f), std::vector<float>{});
  // Bits run on into the next word; the upper 32 bits of a word are unused.
  EXPECT_EQ(DecodePackedAudio(34, {0xFFFFFFFF00000000ull, 0x40000000}, 1.0f), (std::vector<float>(33, 0.0f)));
}

TEST(PackedAudio, UintSlice2FloatTakesTheLowHalf) {
  // The float's bits sit in the low 32 bits, and the junk above them must not affect the result.
  const uint64_t w = (0xDEADull << 32) | std::bit_cast<uint32_t>(1.5f);
  EXPECT_EQ(UintSlice2Float({w}), std::vector<float>{1.5f});
}

TEST_F(MemoryMapTest, SmallAccessors) {
  EXPECT_EQ(mm->GetProfileName(4), "apple2.yaml");
  EXPECT_FALSE(mm->IsLockedForVideo());
  mm->LockForVideo(true);
  EXPECT_TRUE(mm->IsLockedForVideo());
  bool called = false;
  mm->AddHandler(3, [&](bool) { called = true; });
  mm->WriteGlobal(0x30000, 1);
  EXPECT_FALSE(called);  // stored, never called by the map
}

TEST_F(MemoryMapTest, InstallingANewUnitKeepsTheOldOneUsableUntilTheNext) {
  auto ram = MapFlatRAM(*mm, 6);
  // Only a raw pointer is held here, so the old unit stays alive solely because the map keeps hold
  // of it after the replacement.
  MemoryManagementUnit* old = &mm->BlockMapper(6);
  auto fresh = mm->InstallBlockMapper(6, std::make_shared<MemoryManagementUnit>());
  EXPECT_EQ(&mm->BlockMapper(6), fresh.get());
  uint64_t v = 0;
  EXPECT_TRUE(old->Do(0x100, MemoryAction::READ, v));  // still alive
  // The new unit has no blocks registered, so it claims nothing, not even an address that the old
  // one served.
  EXPECT_FALSE(mm->BlockMapper(6).Do(0x100, MemoryAction::READ, v));
}

}  // namespace
}  // namespace kestrodyn::memory
