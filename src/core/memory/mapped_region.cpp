// A mapped region's accesses: bounded reads, writes and executes of its words, each offset's handler run
// besides or instead of the store.
#include "core/memory/mapped_region.h"

#include "base/panic.h"
#include "core/memory/memory_map.h"
#include "log/klog.h"

namespace kestrodyn::memory {

// Serves a window of words kept in a MemoryControlBlock, with optional code attached to its low
// offsets. Absolute addresses have Base subtracted in the header and arrive here as offsets; one
// outside 0 to Size - 1 reads as 0, and a write or exec there is dropped. The handler tables exist
// only once something asks for them, so each access tests Special before indexing. The two
// factories at the end differ in where the storage comes from.
MappedRegion::MappedRegion(MemoryMap* m, int globalbase, int base, int size, std::string label,
                           MemoryControlBlock data, const ReadMap* r_map, const ExecMap* e_map,
                           const WriteMap* w_map)
    : Global(m), Label(std::move(label)), Data(std::move(data)), Base(base), GlobalBase(globalbase), Size(size) {
  if (r_map) SpecialHandlers().SpecialAccessRead = *r_map;
  if (e_map) SpecialHandlers().SpecialAccessExec = *e_map;
  if (w_map) SpecialHandlers().SpecialAccessWrite = *w_map;
}

// Allocates all three tables on first use; the access paths test Special directly, so a plain
// access never allocates.
MappedRegion::Handlers& MappedRegion::SpecialHandlers() {
  if (!Special) Special = std::make_unique<Handlers>();
  return *Special;
}

uint64_t MappedRegion::RelativeRead(int offset) {
  if (offset < 0 || offset >= Size) return 0;
  // The slot test comes first because Size may exceed the 256 table entries: offset 300 goes
  // straight to Data. A handler's result replaces the stored word.
  if (offset < kHandlerSlots && Special && Special->SpecialAccessRead[offset])
    return Special->SpecialAccessRead[offset](*this, offset);
  return Data.Read(offset);
}

void MappedRegion::RelativeWrite(int offset, uint64_t value) {
  if (offset < 0 || offset >= Size) return;
  // Stored before the handler runs, so a handler that looks at Data finds the new value and may
  // replace it.
  Data.Write(offset, value);
  Dirty.store(true, std::memory_order_relaxed);
  if (offset < kHandlerSlots && Special && Special->SpecialAccessWrite[offset])
    Special->SpecialAccessWrite[offset](*this, offset, value);
}

void MappedRegion::RelativeExec(int offset) {
  if (offset < 0 || offset >= Size) return;
  if (offset < kHandlerSlots && Special && Special->SpecialAccessExec[offset]) {
    Special->SpecialAccessExec[offset](*this, offset);
    return;
  }
  klog::Printf("%s: Undefined exec request at offset %d (%d)\n", Label, offset, Base + offset);
}

namespace {
// The arrays' operator[] checks no bounds, so a bad offset must stop here. The limit is the
// table's, not Size: a handler at or past Size is accepted but never reached.
void CheckHandlerOffset(int localaddress) {
  if (localaddress < 0 || localaddress >= MappedRegion::kHandlerSlots)
    throw Panic("handler offset out of range");
}
}  // namespace

void MappedRegion::SubscribeReadHandler(int localaddress, ReadSubscriptionHandler handler) {
  CheckHandlerOffset(localaddress);
  SpecialHandlers().SpecialAccessRead[localaddress] = std::move(handler);
}

void MappedRegion::SubscribeWriteHandler(int localaddress, WriteSubscriptionHandler handler) {
  CheckHandlerOffset(localaddress);
  SpecialHandlers().SpecialAccessWrite[localaddress] = std::move(handler);
}

void MappedRegion::SubscribeExecHandler(int localaddress, ExecSubscriptionHandler handler) {
  CheckHandlerOffset(localaddress);
  SpecialHandlers().SpecialAccessExec[localaddress] = std::move(handler);
}

void MappedRegion::ProcessEvent(const std::string&, int, MemoryAction) { throw Panic("this should be overridden"); }

std::shared_ptr<MappedRegion> NewMappedRegion(MemoryMap* m, int globalbase, int base, int size,
                                              const std::string& label, const MappedRegion::ReadMap* r_map,
                                              const MappedRegion::ExecMap* e_map,
                                              const MappedRegion::WriteMap* w_map) {
  MemoryControlBlock data(m, false);
  // Widened before adding, so the global index is summed in 64 bits.
  const int64_t start = int64_t{globalbase} + base;
  data.Add(m->BlockRead(start, size), start);
  return std::make_shared<MappedRegion>(m, globalbase, base, size, label, std::move(data), r_map, e_map, w_map);
}

std::shared_ptr<MappedRegion> NewMappedRegionFromHint(MemoryMap* m, int globalbase, int base, int size,
                                                      const std::string& label, const std::string& hint,
                                                      const MappedRegion::ReadMap* r_map,
                                                      const MappedRegion::ExecMap* e_map,
                                                      const MappedRegion::WriteMap* w_map) {
  // A slot spans 2^20 words, so globalbase 3145728 gives slot 3. Here base and size set only the
  // claimed addresses and bounds; the hint picks the storage.
  return std::make_shared<MappedRegion>(m, globalbase, base, size, label,
                                        m->GetHintedMemorySlice(globalbase >> 20, hint), r_map, e_map, w_map);
}

}  // namespace kestrodyn::memory
