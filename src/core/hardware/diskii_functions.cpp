// The slot's disk operations over the Disk II cards of its I/O chip, each card kept alive while it is used.
#include "core/hardware/diskii_functions.h"

#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/diskii_card.h"
#include "core/hardware/hardware_host.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::hardware {

namespace {

// The slot's Disk II cards, in card order, kept alive for the caller: a file dropped on the window inserts its disk
// from the front end's task while the slot's own may rebuild its machine.
std::vector<std::shared_ptr<IOCardDiskII>> DiskCards(HardwareHost& caller) {
  std::vector<std::shared_ptr<IOCardDiskII>> cards;
  auto chip = FindIOChip(caller.GetMemoryMap(), static_cast<int>(caller.GetMemIndex()));
  if (!chip) return cards;
  for (int n = 0; n < 8; n++) {
    std::shared_ptr<SlotCard> card = chip->GetCard(n);
    if (!card || card->CardName() != IOCardDiskII::kName) continue;
    if (auto disk = std::dynamic_pointer_cast<IOCardDiskII>(card)) cards.push_back(std::move(disk));
  }
  return cards;
}

std::shared_ptr<IOCardDiskII> FirstDiskCard(HardwareHost& caller) {
  std::vector<std::shared_ptr<IOCardDiskII>> cards = DiskCards(caller);
  return cards.empty() ? nullptr : cards.front();
}

}  // namespace

bool DiskInsert(HardwareHost& caller, int drive, const std::string& volume, bool wp, Error* writeBackError) {
  std::shared_ptr<IOCardDiskII> card = FirstDiskCard(caller);
  if (card == nullptr) return false;
  if (Error err = card->EjectHelper(drive)) {
    if (writeBackError) *writeBackError = std::move(err);
    return false;
  }
  if (!volume.empty()) card->InsertHelper(drive, volume, wp);
  return card->HasDisk(drive);
}

bool DiskInsertBin(HardwareHost& caller, int drive, std::vector<uint8_t> data, const std::string& filename,
                   bool wp, Error* writeBackError) {
  std::shared_ptr<IOCardDiskII> card = FirstDiskCard(caller);
  if (card == nullptr) return false;
  if (Error err = card->EjectHelper(drive)) {
    if (writeBackError) *writeBackError = std::move(err);
    return false;
  }
  card->InsertHelperBin(drive, std::move(data), filename, wp);
  return card->HasDisk(drive);
}

std::shared_ptr<disk::DSKWrapper> GetDisk(HardwareHost& caller, int drive) {
  std::shared_ptr<IOCardDiskII> card = FirstDiskCard(caller);
  return card ? card->GetDisk(drive) : nullptr;
}

void SetWriteProtect(HardwareHost& caller, int drive, bool b) {
  for (const auto& card : DiskCards(caller)) card->SetWriteProtect(drive, b);
}

void DiskSwap(HardwareHost& caller) {
  for (const auto& card : DiskCards(caller)) card->SwapDisks();
}

}  // namespace kestrodyn::hardware
