// A memory block's set-up as RAM, ROM or device, its access flags passed on to the units that place it, and its
// state as text.
#include "core/memory/memory_block.h"

#include <algorithm>
#include <cstdarg>

#include "base/console.h"
#include "base/panic.h"
#include "base/str_printf.h"
#include "core/memory/memory_management_unit.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {

// Sets up a block over one kind of storage and answers for its state. The factories at the end
// construct a block and then run one of InitMemory, InitROM, AttachDevice or AdoptDevice; until
// then it has neither words nor a device. RAM and ROM both go through InitView, which fills mcb
// and the cached words_, viewSize_ and viewStart_. Changes of the read and write flags or of the
// device go through FlagsChanged to the units listed in units_, which then rebuild their direct
// page views.
MemoryBlock::MemoryBlock(MemoryMap* mm, int globalbase, int addr, int size, bool active, std::string label,
                         int mux, bool readOk, bool writeOk)
    : mcb(mm, false),
      mm(mm),
      GlobalBase(globalbase),
      Base(addr),
      MuxBase(mux),
      Size(size),
      Label(std::move(label)),
      readOk_(readOk),
      writeOk_(writeOk),
      active_(active) {}

MemoryBlock::~MemoryBlock() = default;

// exchange hands back the old flag, so setting the value it already has skips the lock and the
// walk over the units.
void MemoryBlock::SetReadOk(bool ok) {
  if (readOk_.exchange(ok, std::memory_order_relaxed) != ok) FlagsChanged();
}

void MemoryBlock::SetWriteOk(bool ok) {
  if (writeOk_.exchange(ok, std::memory_order_relaxed) != ok) FlagsChanged();
}

// Holds unitsMutex_ while each unit takes its own refreshMutex_ in RefreshBlock. Code that holds
// refreshMutex_ must therefore not call AttachUnit, DetachUnit or a flag setter, or the two locks
// could deadlock.
void MemoryBlock::FlagsChanged() {
  std::lock_guard lock(unitsMutex_);
  for (MemoryManagementUnit* unit : units_) unit->RefreshBlock(this);
}

bool MemoryBlock::AttachUnit(MemoryManagementUnit* unit) {
  // Shortcut without the lock for the unit that asked last. With units A and B taking turns it
  // misses, and the search below still finds the unit and returns false.
  if (lastUnit_.load(std::memory_order_relaxed) == unit) return false;
  std::lock_guard lock(unitsMutex_);
  lastUnit_.store(unit, std::memory_order_relaxed);
  if (std::find(units_.begin(), units_.end(), unit) != units_.end()) return false;
  units_.push_back(unit);
  return true;
}

void MemoryBlock::DetachUnit(MemoryManagementUnit* unit) {
  std::lock_guard lock(unitsMutex_);
  std::erase(units_, unit);
  // A unit built later at the same address would otherwise match lastUnit_ and not be attached.
  if (lastUnit_.load(std::memory_order_relaxed) == unit) lastUnit_.store(nullptr, std::memory_order_relaxed);
}

void MemoryBlock::InitView(WordView view, int64_t gstart, const std::vector<uint64_t>& data) {
  // Starts from a fresh control block, so mcb has exactly one view and words_ can stand for all of
  // it.
  mcb = MemoryControlBlock(mm, false);
  mcb.Add(view, gstart);
  words_ = view.data();
  viewSize_ = static_cast<int64_t>(view.size());
  viewStart_ = gstart;
  int64_t extra = 0;
  for (size_t i = 0; i < data.size(); i++) {
    // Words past Size are counted, not written: 300 words for a block of 256 leave extra at 44.
    if (static_cast<int64_t>(i) < Size)
      mcb.Write(static_cast<int64_t>(i), data[i]);
    else
      extra++;
  }
  if (extra > 0) Log("Data init overflowed Block by %lld bytes (extra ignored)", static_cast<long long>(extra));
}

void MemoryBlock::InitMemory(const std::vector<uint64_t>& data) {
  // A nonzero MuxBase moves the storage but not the reported index. With GlobalBase 0x100000, Base
  // 0x2000 and MuxBase 0x12000 the words come from 0x112000, while the view starts at 0x102000.
  const int64_t from = int64_t{GlobalBase} + (MuxBase != 0 ? MuxBase : Base);
  InitView(mm->BlockRead(from, Size), int64_t{GlobalBase} + Base, data);
}

void MemoryBlock::InitROM(const std::vector<uint64_t>& data) {
  rom_ = std::make_unique<WordCell[]>(data.size());
  // The image is filled before InitView writes the same data through mcb, so outside the I/O page
  // each of those writes finds its value unchanged and logs nothing.
  for (size_t i = 0; i < data.size(); i++) Store(rom_[i], data[i]);
  InitView(WordView(rom_.get(), data.size()), int64_t{GlobalBase} + Base, data);
}

void MemoryBlock::AttachDevice(Mappable& device) {
  mr = &device;
  // Direct views are only given to blocks without a device, so the units must drop the ones they
  // hold.
  FlagsChanged();
}

void MemoryBlock::AdoptDevice(std::shared_ptr<Mappable> device) {
  adopted_ = std::move(device);
  mr = adopted_.get();
  FlagsChanged();
}

std::string MemoryBlock::GetState() const {
  const bool r = ReadOk(), w = WriteOk();
  // An active block with neither flag also reads as "off", and SetState("off") would make it
  // inactive too.
  if (!Active() || (!r && !w)) return "off";
  return r && w ? "rw" : r ? "r" : "w";
}

void MemoryBlock::SetState(const std::string& state) {
  bool active, r, w;
  if (state == "r") {
    active = true, r = true, w = false;
  } else if (state == "w") {
    active = true, r = false, w = true;
  } else if (state == "rw") {
    active = true, r = true, w = true;
  } else if (state == "off") {
    active = false, r = false, w = false;
  } else {
    // Thrown before anything is set, so a bad state leaves the block as it was.
    throw Panic("invalid state: " + state + " for " + Label);
  }
  SetActive(active);
  SetReadOk(r);
  SetWriteOk(w);
}

void MemoryBlock::Log(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  std::string text = StrVPrintf(format, args);
  va_end(args);
  // The prefix is joined on after formatting, so a percent sign in the message is not read as a
  // format again. Base 0x2000 with Size 0x2000 prints as $2000:$3fff.
  ProcessLog(StrPrintf("%s@$%.4x:$%.4x: ", Label.c_str(), Base, Base + Size - 1) + text);
}

std::string MemoryBlock::String() const {
  auto b = [](bool f) { return f ? "true" : "false"; };
  return StrPrintf("%s@$%.4x:$%.4x (read: %s, write %s, active: %s)", Label.c_str(), Base, Base + Size - 1, b(ReadOk()),
                   b(WriteOk()), b(Active()));
}

std::shared_ptr<MemoryBlock> NewMemoryBlockRAM(MemoryMap* mm, int globalbase, int addr, int size, bool active,
                                               const std::string& label, int mux) {
  auto block = std::make_shared<MemoryBlock>(mm, globalbase, addr, size, active, label, mux, true, true);
  // Empty data writes nothing, so the slot words keep what they held.
  block->InitMemory({});
  return block;
}

std::shared_ptr<MemoryBlock> NewMemoryBlockROM(MemoryMap* mm, int globalbase, int addr, int size, bool active,
                                               const std::string& label, const std::vector<uint64_t>& romdata) {
  auto block = std::make_shared<MemoryBlock>(mm, globalbase, addr, size, active, label, 0, true, false);
  block->InitROM(romdata);
  return block;
}

std::shared_ptr<MemoryBlock> NewMemoryBlockDevice(MemoryMap* mm, int globalbase, int addr, int size,
                                                  const std::string& label, Mappable& device) {
  auto block = std::make_shared<MemoryBlock>(mm, globalbase, addr, size, true, label, 0, true, true);
  block->AttachDevice(device);
  return block;
}

std::shared_ptr<MemoryBlock> NewMemoryBlockDevice(MemoryMap* mm, int globalbase, int addr, int size,
                                                  const std::string& label, std::shared_ptr<Mappable> device) {
  auto block = std::make_shared<MemoryBlock>(mm, globalbase, addr, size, true, label, 0, true, true);
  block->AdoptDevice(std::move(device));
  return block;
}

}  // namespace kestrodyn::memory
