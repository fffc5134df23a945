// A device page's plain words written straight: every observer of the words (a listener, the change log, a page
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
  WordCell* PlainWords(int offset, int n) override {
    return offset >= 0 && offset + n <= 256 ? &Data.Data[0][static_cast<size_t>(offset)] : nullptr;
  }
  int writes = 0;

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

struct DeviceWordsCase {
  std::string name;
  // Changes the slot after the first write has found the words.
  std::function<void(MemoryMap&, const std::shared_ptr<CountingListener>&)> twist = nullptr;
  int wantDeviceWrites = 0;  // by the second write
  int wantListened = 0;
  bool wantInDevice = true;  // whether the second write lands in the device's words
  bool wantLogged = false;
};

TEST(DeviceWordsTest, ObserversSeeWhatTheMachinePathGives) {
  const DeviceWordsCase cases[] = {
      {.name = "nothing changed: stored straight"},
      {.name = "a write listener on the page",
       .twist =
           [](MemoryMap& mm, const std::shared_ptr<CountingListener>& l) {
             mm.BlockMapper(kDeviceWordsSlot).RegisterListener({MemoryAction::WRITE, 0, 0xFF, "zp", l});
           },
       .wantDeviceWrites = 2,
       .wantListened = 2},
      {.name = "the slot is watched", .wantDeviceWrites = 2, .wantLogged = true},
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
    auto device = std::make_shared<PlainPageDevice>(mm.get());
    auto block = NewMemoryBlockDevice(mm.get(), kDeviceWordsSlot * 0x100000, 0, 0x100, "plainpage", device);
    auto& unit = mm->BlockMapper(kDeviceWordsSlot);
    unit.Register(block);
    unit.PageSetWRITE(0, block);
    auto listener = std::make_shared<CountingListener>();
    testing::HookRecorder hooks;
    DeviceWords where;
    const uint64_t first[2] = {1, 2};
    mm->WriteDeviceWords(where, kDeviceWordsSlot, kDeviceWordsOff, first, 2);
    EXPECT_EQ(device->writes, 2);
    ASSERT_NE(where.words, nullptr);
    if (c.twist) c.twist(*mm, listener);
    if (c.wantLogged) hooks.Attach(*mm, kDeviceWordsSlot);
    const uint64_t second[2] = {3, 4};
    mm->WriteDeviceWords(where, kDeviceWordsSlot, kDeviceWordsOff, second, 2);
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

// A RAM page is no device page: its words are never kept, each write takes the direct path.
TEST(DeviceWordsTest, RamPageIsNotKept) {
  auto mm = NewMemoryMap();
  testing::MapFlatRAM(*mm, kDeviceWordsSlot);
  DeviceWords where;
  const uint64_t bytes[2] = {7, 8};
  mm->WriteDeviceWords(where, kDeviceWordsSlot, kDeviceWordsOff, bytes, 2);
  EXPECT_EQ(where.words, nullptr);
  EXPECT_EQ(mm->R(int64_t{kDeviceWordsSlot} * 0x100000 + kDeviceWordsOff + 1), 8u);
}

}  // namespace
}  // namespace kestrodyn::memory
