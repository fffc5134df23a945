// A device page's plain words read and written straight: every observer of the words (a listener, the change log, a page
// switched to another block, a new unit) still sees the write the machine path would give it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/memory/mapped_region.h"
#include "core/memory/memory_map.h"
#include "test_support.h"

namespace kestrodyn::memory {
namespace {

constexpr int kDeviceWordsSlot = 3;
constexpr int kDeviceWordsOff = 0x4E;

// A page-zero device that keeps its words plainly and counts the writes handed to it.
class PlainPageDevice final : public MappedRegion {
 public:
  explicit PlainPageDevice(MemoryMap* mm)
      : MappedRegion(mm, kDeviceWordsSlot * 0x100000, 0, 256, "plainpage", Slice(mm), nullptr, nullptr, nullptr) {}
  void RelativeWrite(int offset, uint64_t value) override {
    writes++;
    Data.Write(offset, value);
  }
  uint64_t RelativeRead(int offset) override {
    reads++;
    return Data.Read(offset);
  }
  // Every cell but the last is plain.
  PlainCells PlainPage(int offset) override {
    if (offset != 0) return {};
    PlainCells cells{.words = &Data.Data[0][0]};
    cells.reads.fill(~uint64_t{0});
    cells.writes.fill(~uint64_t{0});
    cells.reads[3] = cells.writes[3] = ~uint64_t{0} >> 1;
    return cells;
  }
  int writes = 0;
  int reads = 0;

 private:
  static MemoryControlBlock Slice(MemoryMap* mm) {
    MemoryControlBlock b(mm);
    const int64_t g = int64_t{kDeviceWordsSlot} * 0x100000;
    b.Add(WordView(&mm->Data[g], 256), g);
    return b;
  }
};

class CountingListener final : public MemoryEventProcessor {
 public:
  ListenerAnswer ProcessEvent(const std::string&, int, uint64_t&, MemoryAction) override {
    seen++;
    return {};
  }
  int seen = 0;
};

// The device as page zero of the slot, for writes or reads.
std::shared_ptr<PlainPageDevice> MapPlainPageDevice(MemoryMap& mm, MemoryAction action) {
  auto device = std::make_shared<PlainPageDevice>(&mm);
  auto block = NewMemoryBlockDevice(&mm, kDeviceWordsSlot * 0x100000, 0, 0x100, "plainpage", device);
  auto& unit = mm.BlockMapper(kDeviceWordsSlot);
  unit.Register(block);
  if (action == MemoryAction::WRITE)
    unit.PageSetWRITE(0, block);
  else
    unit.PageSetREAD(0, block);
  return device;
}

struct DevicePageCase {
  std::string name;
  // Changes the slot after the first write has found the words.
  std::function<void(MemoryMap&, const std::shared_ptr<CountingListener>&)> twist = nullptr;
  int wantDeviceWrites = 0;  // by the second write
  int wantListened = 0;
  bool wantInDevice = true;  // whether the second write lands in the device's words
  bool wantLogged = false;
  // Whether the device's page of words is watched before the second write, whose watch the write ends.
  bool watched = false;
};

TEST(DevicePageTest, ObserversSeeWhatTheMachinePathGives) {
  const DevicePageCase cases[] = {
      {.name = "nothing changed: stored straight"},
      {.name = "a write listener on the page",
       .twist =
           [](MemoryMap& mm, const std::shared_ptr<CountingListener>& l) {
             mm.BlockMapper(kDeviceWordsSlot).RegisterListener({MemoryAction::WRITE, 0, 0xFF, "zp", l});
           },
       .wantDeviceWrites = 2,
       .wantListened = 2},
      {.name = "the slot is watched", .wantDeviceWrites = 2, .wantLogged = true},
      {.name = "the device's words are a watched page", .wantDeviceWrites = 2, .watched = true},
      {.name = "the page goes to RAM",
       .twist =
           [](MemoryMap& mm, const std::shared_ptr<CountingListener>&) {
             auto ram = NewMemoryBlockRAM(&mm, kDeviceWordsSlot * 0x100000, 0, 0x10000, true, "aux.zp", 0x10000);
             mm.BlockMapper(kDeviceWordsSlot).Register(ram);
             mm.BlockMapper(kDeviceWordsSlot).PageSetWRITE(0, ram);
           },
       .wantInDevice = false},
      {.name = "a new unit",
       .twist =
           [](MemoryMap& mm, const std::shared_ptr<CountingListener>&) {
             mm.InstallBlockMapper(kDeviceWordsSlot, std::make_shared<MemoryManagementUnit>());
             auto ram =
                 NewMemoryBlockRAM(&mm, kDeviceWordsSlot * 0x100000, 0, 0x10000, true, "aux.all", 0x10000);
             mm.BlockMapper(kDeviceWordsSlot).Register(ram);
             mm.BlockMapper(kDeviceWordsSlot).SetBankWRITE(0, 256, ram);
           },
       .wantInDevice = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mm = NewMemoryMap();
    auto device = MapPlainPageDevice(*mm, MemoryAction::WRITE);
    auto listener = std::make_shared<CountingListener>();
    testing::HookRecorder hooks;
    DevicePage where;
    const uint64_t first[2] = {1, 2};
    mm->WriteDeviceWords(where, kDeviceWordsSlot, kDeviceWordsOff, first, 2);
    EXPECT_EQ(device->writes, 2);
    ASSERT_NE(where.words, nullptr);
    if (c.twist) c.twist(*mm, listener);
    if (c.wantLogged) hooks.Attach(*mm, kDeviceWordsSlot);
    const WordCell* page = &mm->Data[int64_t{kDeviceWordsSlot} * 0x100000];
    const uint32_t stamp = c.watched ? mm->WatchWords(page) : 0;
    const uint64_t second[2] = {3, 4};
    mm->WriteDeviceWords(where, kDeviceWordsSlot, kDeviceWordsOff, second, 2);
    if (c.watched) EXPECT_NE(mm->StampOf(page), stamp);
    EXPECT_EQ(device->writes, 2 + c.wantDeviceWrites);
    EXPECT_EQ(listener->seen, c.wantListened);
    const int64_t g = int64_t{kDeviceWordsSlot} * 0x100000 + kDeviceWordsOff;
    EXPECT_EQ(mm->R(g), c.wantInDevice ? 3u : 1u);
    EXPECT_EQ(mm->R(g + 1), c.wantInDevice ? 4u : 2u);
    if (!c.wantInDevice) {
      EXPECT_EQ(mm->R(g + 0x10000), 3u);
    }
    EXPECT_EQ(!hooks.calls.empty(), c.wantLogged);
  }
}

// Reads are kept apart from writes: a read listener, or a cell the device does not call plain, sees each read.
TEST(DevicePageTest, ReadsTakeTheMachinePathWhereSomethingLooks) {
  auto mm = NewMemoryMap();
  auto device = MapPlainPageDevice(*mm, MemoryAction::READ);
  Store(mm->Data[int64_t{kDeviceWordsSlot} * 0x100000 + kDeviceWordsOff], 9);
  DevicePage where;
  uint64_t got[2] = {};
  for (int turn = 0; turn < 3; turn++) mm->ReadDeviceWords(where, kDeviceWordsSlot, kDeviceWordsOff, got, 2);
  EXPECT_EQ(got[0], 9u);
  EXPECT_EQ(device->reads, 2) << "only the first read went through the device";

  DevicePage last;
  for (int turn = 0; turn < 2; turn++) mm->ReadDeviceWords(last, kDeviceWordsSlot, 0xFF, got, 1);
  EXPECT_EQ(device->reads, 4) << "a cell that is not plain";

  auto listener = std::make_shared<CountingListener>();
  mm->BlockMapper(kDeviceWordsSlot).RegisterListener({MemoryAction::READ, 0, 0xFF, "zp", listener});
  mm->ReadDeviceWords(where, kDeviceWordsSlot, kDeviceWordsOff, got, 2);
  EXPECT_EQ(listener->seen, 2);
  EXPECT_EQ(device->reads, 6);
}

// A RAM page is no device page: its words are never kept, each write takes the direct path.
TEST(DevicePageTest, RamPageIsNotKept) {
  auto mm = NewMemoryMap();
  testing::MapFlatRAM(*mm, kDeviceWordsSlot);
  DevicePage where;
  const uint64_t bytes[2] = {7, 8};
  mm->WriteDeviceWords(where, kDeviceWordsSlot, kDeviceWordsOff, bytes, 2);
  EXPECT_EQ(where.words, nullptr);
  EXPECT_EQ(mm->R(int64_t{kDeviceWordsSlot} * 0x100000 + kDeviceWordsOff + 1), 8u);
}

}  // namespace
}  // namespace kestrodyn::memory
