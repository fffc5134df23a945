// The memory map's store and slot access: the lazily paged 80 MiB of words, reads and writes through the slot's
// unit or straight to the word, block moves, and the devices mapped into each slot.
#include "core/memory/memory_map.h"

#include <sys/mman.h>

#include <new>
#include <utility>

#include "base/console.h"
#include "base/panic.h"
#include "base/str_printf.h"
#include "core/memory/change_ring.h"
#include "encoding/mempak/mempak.h"
#include "fmt/kfmt.h"

namespace kestrodyn::memory {

namespace {

constexpr size_t kStoreBytes = sizeof(WordCell) * kMapWords;

// Fresh anonymous pages read as zero, and a zero word is a valid atomic zero,
// so the 80 MiB store costs nothing until its pages are touched.
static_assert(std::atomic<uint64_t>::is_always_lock_free && sizeof(WordCell) == sizeof(uint64_t));

WordCell* AllocateStore() {
  void* p = mmap(nullptr, kStoreBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // Small pages, whatever the system's default: a slot touches a few of its pages (its RAM, screens and cells),
  // and a huge page would back all 2 MB around each of them.
  madvise(p, kStoreBytes, MADV_NOHUGEPAGE);
  return static_cast<WordCell*>(p);
}

}  // namespace

void MemoryMap::StoreRelease::operator()(WordCell* p) const { munmap(p, kStoreBytes); }

MemoryMap::MemoryMap() : Data(AllocateStore()) {
  for (auto& k : KeyIndex) k.store(-1, std::memory_order_relaxed);
  for (int s = 0; s < kSlots; s++) {
    unitOwners_[s] = std::make_shared<MemoryManagementUnit>();
    units_[s].store(unitOwners_[s].get(), std::memory_order_release);
  }
}

MemoryMap::~MemoryMap() {
  // Devices, and the units whose listeners hold them, go first while all of
  // the map is still here: a device's workers (the disk drives' update tasks)
  // use the map until they are joined.
  std::array<MapList, kSlots> mappings;
  std::array<Devices, kSlots> replaced, ofRetired;
  {
    std::lock_guard lock(mappingMutex_);
    mappings.swap(InterpreterMappings);
    replaced.swap(devicesReplaced_);
    ofRetired.swap(devicesOfRetired_);
    for (auto& slot : IMCache)
      for (auto& entry : slot) entry.store(nullptr, std::memory_order_release);
  }
  mappings = {};
  replaced = {};
  ofRetired = {};
  // A device going down may still ask for its slot's unit: it gets an empty one.
  auto spare = std::make_shared<MemoryManagementUnit>();
  std::array<std::shared_ptr<MemoryManagementUnit>, kSlots> owners, retired;
  {
    std::lock_guard lock(unitMutex_);
    owners.swap(unitOwners_);
    retired.swap(unitRetired_);
    for (auto& unit : units_) unit.store(spare.get(), std::memory_order_release);
  }
  owners = {};
  retired = {};
}

std::unique_ptr<MemoryMap> NewMemoryMap() { return std::make_unique<MemoryMap>(); }

void MemoryMap::PanicIndex(int64_t g) {
  throw Panic(StrPrintf("index out of range [%lld] with length %lld", static_cast<long long>(g),
                        static_cast<long long>(kMapWords)));
}

void MemoryMap::PanicSlot(int slot) { throw Panic(StrPrintf("invalid slot %d", slot)); }

std::shared_ptr<MemoryManagementUnit> MemoryMap::InstallBlockMapper(int slot,
                                                                   std::shared_ptr<MemoryManagementUnit> unit) {
  CheckSlot(slot);
  if (!unit) throw Panic("no memory management unit");
  // The unit retired before and its devices go, outside the locks: a device going down joins its workers.
  std::shared_ptr<MemoryManagementUnit> gone;
  Devices goneDevices;
  {
    std::lock_guard lock(mappingMutex_);
    goneDevices = std::exchange(devicesOfRetired_[slot], std::exchange(devicesReplaced_[slot], {}));
  }
  {
    std::lock_guard lock(unitMutex_);
    gone = std::exchange(unitRetired_[slot], std::move(unitOwners_[slot]));
    unitOwners_[slot] = unit;
    unitInstalls_[slot].fetch_add(1, std::memory_order_relaxed);
    units_[slot].store(unit.get(), std::memory_order_release);
  }
  // A running processor keeps the unit's page table for as long as nothing calls for its attention.
  RaiseAttentionOf(slot);
  return unit;
}

// An offset outside the slot's area names no word of the slot: it reads as 0
// and a write to it is dropped, never reaching a neighbour or wrapping.
static bool InSlotArea(int off) { return static_cast<unsigned>(off) < static_cast<unsigned>(kSlotWords); }

uint64_t MemoryMap::ReadInterpreterMemorySilent(int slot, int off) const {
  if (!InSlotArea(off)) return 0;
  return R(MEMBASE(ReduceSlot(slot)) + off);
}

void MemoryMap::WriteInterpreterMemorySilent(int slot, int off, uint64_t v) {
  if (!InSlotArea(off)) return;
  W(MEMBASE(ReduceSlot(slot)) + off, v);
}

uint64_t MemoryMap::ReadThroughUnit(int slot, int off) {
  if (!InSlotArea(off)) return 0;
  uint64_t v = 0;
  if (BlockMapper(slot).Do(off, MemoryAction::READ, v)) return v;
  return Load(Data[CheckIndex(MEMBASE(slot) + off)]);
}

DevicePage MemoryMap::FindDevicePage(int slot, int off, int n, MemoryAction action) const {
  if (static_cast<unsigned>(slot) >= kSlots || off < 0 || n <= 0 || (off & 0xFF) + n > 256 || off + n > 0x10000)
    return {};
  const int page = off >> 8;
  const MemoryManagementUnit* unit = units_[slot].load(std::memory_order_acquire);
  const uint32_t installs = unitInstalls_[slot].load(std::memory_order_relaxed);
  // Taken before the tables are read: a change while they are read makes the next access look again.
  const uint32_t layout = unit->Layout();
  const bool writes = action == MemoryAction::WRITE;
  const MemoryBlock* block = writes ? unit->PageWRITE(page) : unit->PageREAD(page);
  // The cells as found, without words: they are not looked at again until the unit's layout moves on.
  DevicePage found{.map = this,
                   .slot = slot,
                   .off = off,
                   .n = n,
                   .action = writes ? MemoryAction::WRITE : MemoryAction::READ,
                   .unit = unit,
                   .installs = installs,
                   .layout = layout};
  // A plain RAM page has its own direct path; only a device's page is kept here.
  if (block == nullptr || block->mr == nullptr) return found;
  if (!(writes ? block->WriteOk() : block->ReadOk()) || unit->HasListenerFor(off, found.action)) return found;
  if ((writes ? unit->DirectWrite(page) : unit->DirectRead(page)) != nullptr) return found;
  const int from = page * 256;
  if (from < block->Base || from + 256 > block->Base + block->Size) return found;
  const Mappable::PlainCells cells = block->mr->PlainPage(from - block->Base);
  if (cells.words == nullptr) return found;
  const std::array<uint64_t, 4>& plain = writes ? cells.writes : cells.reads;
  for (int c = off & 0xFF; c < (off & 0xFF) + n; c++)
    if ((plain[static_cast<size_t>(c >> 6)] >> (c & 63) & 1) == 0) return found;
  found.words = cells.words + (off & 0xFF);
  return found;
}

void MemoryMap::WriteInterpreterWordsSlow(int slot, int off, const uint64_t* values, int n) {
  if (static_cast<unsigned>(slot) < kSlots && static_cast<unsigned>(off) <= 0xFFFF && (off & 0xFF) + n <= 256) {
    if (WordCell* page = units_[slot].load(std::memory_order_acquire)->DirectWrite(off >> 8)) {
      WordCell* words = page + (off & 0xFF);
      const bool watched = watched_[slot].load(std::memory_order_relaxed);
      for (int i = 0; i < n; i++) {
        const uint64_t old = Load(words[i]);
        if (old != values[i]) Store(words[i], values[i]);
        if (watched) LogDirectWrite(&words[i] - Data.get(), values[i], old);
      }
      return;
    }
  }
  for (int i = 0; i < n; i++) {
    WriteInterpreterMemory(slot, off + i, values[i]);
    // A write that ended the page's watch gives it its direct path back: the rest of the page goes at once.
    if (i + 1 < n && static_cast<unsigned>(slot) < kSlots && static_cast<unsigned>(off) <= 0xFFFF &&
        (off & 0xFF) + n <= 256 && !watched_[slot].load(std::memory_order_relaxed) &&
        units_[slot].load(std::memory_order_acquire)->DirectWrite(off >> 8)) {
      WriteInterpreterWords(slot, off + i + 1, values + i + 1, n - i - 1);
      return;
    }
  }
}

void MemoryMap::WriteThroughUnit(int slot, int off, uint64_t v) {
  if (!InSlotArea(off)) return;
  if (off > cell::MirrorAbove) Mirror(slot, off, v);
  MemoryManagementUnit& unit = BlockMapper(slot);
  AbsoluteIndex backing = unit.Absolute(off, MemoryAction::WRITE);
  if (backing.found) {
    // The flag is read before the write, which may switch the tables.
    const MemoryBlock* block = unit.PageWRITE(off >> 8);
    if (block != nullptr && !block->ReportsWrites()) {
      uint64_t value = v;
      unit.Do(off, MemoryAction::WRITE, value);
      return;
    }
    const uint64_t old = R(backing.index);
    uint64_t value = v;
    unit.Do(off, MemoryAction::WRITE, value);
    LogMCBWrite(backing.index, value, old);
    return;
  }
  const int64_t g = MEMBASE(slot) + off;
  const uint64_t old = R(g);
  if (W(g, v)) LogMCBWrite(g, v, old);
  if (off == cell::AudioTrigger && v != 0) HandleAudio(slot);
}

void MemoryMap::WriteGlobal(int64_t g, uint64_t v) {
  if (g < 0 || g >= kMapWords) return;
  const int off = static_cast<int>(g & 0xFFFFF);
  const int slot = static_cast<int>(g >> 20);
  if (off < kGlobalAreaStart) {
    WriteInterpreterMemory(slot, off, v);
    return;
  }
  const uint64_t old = R(g);
  if (W(g, v)) LogMCBWrite(g, v, old);
  if (off == cell::AudioTrigger && v != 0) HandleAudio(slot);
  if (off > cell::MirrorAbove) Mirror(slot, off, v);
}

void MemoryMap::WriteGlobalSilent(int64_t g, uint64_t v) {
  if (g < 0 || g >= kMapWords) return;
  WriteInterpreterMemorySilent(static_cast<int>(g >> 20), static_cast<int>(g & 0xFFFFF), v);
}

void MemoryMap::Mirror(int slot, int off, uint64_t v) {
  RemoteSyncClient* client = remoteBound_[slot].load(std::memory_order_acquire);
  if (client == nullptr || client->State() != RemoteSyncClient::kConnected) return;
  const std::vector<uint8_t> record = mempak::Encode(client->RIndex(), off, v, false);
  std::vector<uint8_t> message;
  message.reserve(record.size() + 1);
  message.push_back('D');
  message.insert(message.end(), record.begin(), record.end());
  client->PutOutgoing(std::move(message));
}

void MemoryMap::BlockWrite(int64_t g, const std::vector<uint64_t>& values) {
  CheckIndex(g);
  const int off = static_cast<int>(g & 0xFFFFF);
  const int slot = static_cast<int>(g >> 20);
  const int64_t n = static_cast<int64_t>(values.size());
  std::vector<uint64_t> old(values.size());
  if (off < 0x10000) {
    MemoryManagementUnit& unit = BlockMapper(slot);
    // With no bank behind the first word the old values come from the flat
    // words the block would have covered.
    AbsoluteIndex backing = unit.Absolute(off, MemoryAction::WRITE);
    const int64_t from = backing.found ? backing.index : g;
    for (int64_t i = 0; i < n; i++) {
      old[i] = R(from + i);
      uint64_t value = values[i];
      unit.Do(off + static_cast<int>(i), MemoryAction::WRITE, value);
    }
  } else {
    CheckIndex(g + n - (n > 0 ? 1 : 0));
    for (int64_t i = 0; i < n; i++) {
      old[i] = Load(Data[g + i]);
      Store(Data[g + i], values[i]);
    }
    NoteCells(slot, off, n);
  }
  LogMCBWriteBlock(g, values, old);
}

void MemoryMap::BlockWritePr(int64_t g, const std::vector<uint64_t>& values) {
  CheckIndex(g);
  const int slot = static_cast<int>(g >> 20);
  if (auto mapper = Mappers[slot].Get()) g = MEMBASE(slot) + (*mapper)(static_cast<int>(g & 0xFFFFF), true);
  const int64_t n = static_cast<int64_t>(values.size());
  if (n > 0) CheckIndex(g + n - 1);
  CheckIndex(g);
  std::vector<uint64_t> old(values.size());
  for (int64_t i = 0; i < n; i++) {
    old[i] = Load(Data[g + i]);
    Store(Data[g + i], (old[i] & 0xFFFFFF00ull) | (values[i] & 0xFF));
  }
  NoteCells(static_cast<int>(g >> 20), g & 0xFFFFF, n);
  LogMCBWriteBlock(g, values, old);
}

WordView MemoryMap::BlockRead(int64_t g, int64_t n) {
  if (g < 0 || n < 0 || g + n > kMapWords) throw Panic(StrPrintf("view [%lld:+%lld] outside the memory map",
                                                                 static_cast<long long>(g), static_cast<long long>(n)));
  return WordView(Data.get() + g, static_cast<size_t>(n));
}

void MemoryMap::MemDump(int slot, int start, int count) const {
  std::string out;
  for (int i = 0; i < count; i++) {
    const uint64_t v = ReadInterpreterMemorySilent(slot, start + i);
    if ((start + i) % 16 == 0) {
      out += '\n';
      out += StrPrintf("0x%.4x: ", start + i);
    }
    out += StrPrintf("0x%.2x ", static_cast<unsigned>(v & 0xFF));
  }
  out += "\n";
  ConsoleWrite(out);
}

void MemoryMap::Zero(int slot) {
  kfmt::Printf("Zero\n");
  const int64_t base = MEMBASE(CheckSlot(slot));
  for (int64_t i = 0; i < kGlobalAreaStart; i++) Store(Data[base + i], 0);
  StoredRaw(slot, 0, kGlobalAreaStart);
}

void MemoryMap::MapInterpreterRegion(int slot, MemoryRange range, std::shared_ptr<Mappable> device) {
  if (slot < 0 || slot >= kSlots) throw Panic("Invalid interpreter map access");
  std::lock_guard lock(mappingMutex_);
  auto& slotMappings = InterpreterMappings[slot];
  auto it = slotMappings.find(range);
  if (it != slotMappings.end()) devicesReplaced_[slot].push_back(it->second);
  slotMappings[range] = device;
  // One cache entry per page the range touches.
  for (int64_t a = range.Base; a < int64_t{range.Base} + range.Size; a = (a | 0xFF) + 1)
    IMCache[slot][(a / 256) & 0xFF].store(device.get(), std::memory_order_release);
}

void MemoryMap::ClearInterpreterMappings(int slot) {
  CheckSlot(slot);
  std::lock_guard lock(mappingMutex_);
  for (auto& [range, device] : InterpreterMappings[slot]) devicesReplaced_[slot].push_back(device);
  InterpreterMappings[slot].clear();
  for (auto& entry : IMCache[slot]) entry.store(nullptr, std::memory_order_release);
}

std::pair<Mappable*, bool> MemoryMap::InterpreterMappableAtAddress(int slot, int address) const {
  CheckSlot(slot);
  if (address > 0x10000) return {nullptr, false};
  Mappable* device = IMCache[slot][((address & 0xFFFF) >> 8)].load(std::memory_order_acquire);
  if (device == nullptr) return {nullptr, false};
  return {device, device->IsEnabled()};
}

std::pair<Mappable*, bool> MemoryMap::InterpreterMappableByLabel(int slot, const std::string& label) const {
  CheckSlot(slot);
  std::lock_guard lock(mappingMutex_);
  for (const auto& [range, device] : InterpreterMappings[slot])
    if (device && device->GetLabel() == label) return {device.get(), true};
  return {nullptr, false};
}

std::shared_ptr<Mappable> MemoryMap::InterpreterDeviceByLabel(int slot, const std::string& label) const {
  CheckSlot(slot);
  std::lock_guard lock(mappingMutex_);
  for (const auto& [range, device] : InterpreterMappings[slot])
    if (device && device->GetLabel() == label) return device;
  return nullptr;
}

void MemoryMap::AddHandler(int n, std::function<void(bool)> handler) {
  std::lock_guard lock(globalFuncMutex_);
  GlobalFunc[n] = std::move(handler);
}

void MemoryMap::SetCallback(MemoryMapCallback hook, int slot) {
  CallBack[CheckSlot(slot)].Set(std::move(hook));
  UpdateWatched();
}

void MemoryMap::SetMapper(int slot, MapperFunc mapper) { Mappers[CheckSlot(slot)].Set(std::move(mapper)); }

void MemoryMap::SetMemorySync(int slot, int remoteIndex, std::shared_ptr<RemoteSyncClient> client) {
  slot = ReduceSlot(slot);
  if (client) client->SetRIndex(remoteIndex);
  std::lock_guard lock(remoteMutex_);
  // A client that is replaced is kept, as a write in flight may still use it.
  if (RemoteSync[slot]) replacedRemotes_.push_back(RemoteSync[slot]);
  RemoteSync[slot] = client;
  remoteBound_[slot].store(client.get(), std::memory_order_release);
}

std::string MemoryMap::GetProfileName(int) const { return "apple2.yaml"; }

}  // namespace kestrodyn::memory
