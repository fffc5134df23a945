// The native DOS 3.3 sector hook: reads and writes whole sectors of the mounted images for machine code.
#include "core/hardware/apple2helpers/rwts.h"

#include <atomic>
#include <mutex>

#include "base/str_printf.h"
#include "disk/dsk_wrapper.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"

namespace kestrodyn::apple2helpers {

namespace {

std::mutex disksMu;
// Read and replaced only under disksMu; DriveImage takes its own reference, so the lock is never
// held during disk work.
std::shared_ptr<RWTSDisks> disks;

// Copies the pointer under the lock and calls Drive after releasing it: a SetRWTSDisks in between
// cannot destroy the source in use.
std::shared_ptr<disk::DSKWrapper> DriveImage(int drive) {
  std::shared_ptr<RWTSDisks> d;
  {
    std::lock_guard lock(disksMu);
    d = disks;
  }
  if (!d || (drive != 1 && drive != 2)) return nullptr;
  return d->Drive(drive);
}

constexpr uint64_t kCarry = 0x01;

// The sector at the image's position when all 256 bytes of it lie inside the image, else -1.
int64_t SectorStart(const disk::DSKWrapper& img) {
  const int64_t at = img.SectorPointer;
  // The size is cast to signed so both sides compare as signed. With 143360 bytes of data the last
  // position accepted is 143104; 143105 would run one byte past the end and gives -1.
  if (at < 0 || at + disk::DSKWrapper::kSectorSize > static_cast<int64_t>(img.Data.size())) return -1;
  return at;
}

}  // namespace

namespace {

class LayerDisks final : public RWTSDisks {
 public:
  // The layer must not be null: Drive dereferences it without a check.
  explicit LayerDisks(std::shared_ptr<files::FileLayer> layer) : layer_(std::move(layer)) {}
  std::shared_ptr<disk::DSKWrapper> Drive(int drive) override {
    if (drive == 1) return layer_->dskp0->pack();
    if (drive == 2) return layer_->dskp1->pack();
    return nullptr;
  }

 private:
  std::shared_ptr<files::FileLayer> layer_;
};

}  // namespace

std::shared_ptr<RWTSDisks> NewLayerDisks(std::shared_ptr<files::FileLayer> layer) {
  return std::make_shared<LayerDisks>(std::move(layer));
}

void SetRWTSDisks(std::shared_ptr<RWTSDisks> d) {
  std::lock_guard lock(disksMu);
  // If this drops the last reference to the old source, its destructor runs with disksMu held, so
  // it must not call back in here.
  disks = std::move(d);
}

std::string String(RWTSCommand c) {
  switch (c) {
    case RWTSNone:
      return "None";
    case RWTSRead:
      return "Read";
    case RWTSWrite:
      return "Write";
    case RWTSFormat:
      return "Format";
  }
  return "Unknown";
}

std::string String(RWTSReturnCode c) {
  switch (c) {
    case RWTSOk:
      return "Ok";
    case RWTSInitError:
      return "Init Error";
    case RWTSWriteProtectError:
      return "Write Protect Error";
    case RWTSDriveError:
      return "Drive Error";
    case RWTSReadError:
      return "Read Error";
  }
  return "Unknown";
}

// Offsets wrap at 64K: a block at $FFF8 has its return code, offset 13, at $0005.
int RWTSParams::Byte(int o) const {
  return static_cast<int>(mm.ReadInterpreterMemory(index, (addr + o) & 0xFFFF) & 0xFF);
}
void RWTSParams::SetByte(int o, int v) {
  mm.WriteInterpreterMemory(index, (addr + o) & 0xFFFF, static_cast<uint64_t>(v & 0xFF));
}

std::string RWTSParams::Dump() const {
  std::string s = "RWTS REQUEST\n";
  // The block holds the slot number times 16, so $60 prints as 6.
  s += StrPrintf(" Slot    : %d\n", GetSlot() / 16);
  s += StrPrintf(" Drive   : %d\n", GetDriveNo());
  s += StrPrintf(" Volume  : %d\n", GetVolumeID());
  s += StrPrintf(" Track   : %d\n", GetTrackNumber());
  s += StrPrintf(" Sector  : %d\n", GetSectorNumber());
  s += StrPrintf(" Buffer  : %d\n", GetBufferAddress());
  s += StrPrintf(" Command : %d\n", GetCommandCode());
  return s;
}

// Y carries the low byte and A the high one, the same split RWTSInvoker reads.
int64_t RWTSLocateParams(mos6502::Core6502& p) {
  p.Y = 0x00;
  p.A = 0x90;
  return 0;
}

int64_t RWTSInvoker(mos6502::Core6502& p) {
  memory::MemoryMap& mm = *p.RAM;
  const int slot = p.MemIndex;
  // The block's address goes to $48/$49, low byte first, before anything can fail, so refused
  // calls leave it there too.
  mm.WriteInterpreterMemory(slot, 0x48, static_cast<uint64_t>(p.Y & 0xFF));
  mm.WriteInterpreterMemory(slot, 0x49, static_cast<uint64_t>(p.A & 0xFF));
  RWTSParams block(mm, slot, static_cast<int>(((p.A & 0xFF) << 8) | (p.Y & 0xFF)));
  // Carry is the caller's success flag: cleared here, and set again only by fail, together with
  // the block's return code.
  p.P &= ~kCarry;
  auto fail = [&](int code, int64_t cycles) {
    block.SetReturnCode(code);
    p.P |= kCarry;
    return cycles;
  };
  std::shared_ptr<disk::DSKWrapper> img = DriveImage(block.GetDriveNo());
  if (!img) return fail(RWTSDriveError, 100);
  const int buffer = block.GetBufferAddress();
  auto done = [&] {
    block.SetReturnCode(RWTSOk);
    block.SetPreviousDrive(block.GetDriveNo());
    block.SetPreviousSlot(block.GetSlot());
    block.SetTrueVolume(254);
    return int64_t{100};
  };
  switch (block.GetCommandCode()) {
    case RWTSRead: {
      // Seek sets the SectorPointer that SectorStart then checks, so the order matters.
      if (!img->Seek(block.GetTrackNumber(), block.GetSectorNumber()).Ok()) return fail(RWTSReadError, 1000);
      const int64_t at = SectorStart(*img);
      if (at < 0) return fail(RWTSReadError, 1000);
      // The buffer address wraps as well: with a buffer at $FF80, byte 128 lands at $0000.
      for (int i = 0; i < disk::DSKWrapper::kSectorSize; i++)
        mm.WriteInterpreterMemory(slot, (buffer + i) & 0xFFFF, img->Data[static_cast<size_t>(at + i)]);
      return done();
    }
    case RWTSWrite: {
      // A write that cannot reach the image is refused, never reported done.
      if (img->WriteProtected.load(std::memory_order_relaxed)) return fail(RWTSWriteProtectError, 100);
      // Position and range are both checked before the first byte is copied, so a refused write
      // leaves Data as it was.
      if (!img->Seek(block.GetTrackNumber(), block.GetSectorNumber()).Ok()) return fail(RWTSWriteProtectError, 100);
      const int64_t at = SectorStart(*img);
      if (at < 0) return fail(RWTSWriteProtectError, 100);
      for (int i = 0; i < disk::DSKWrapper::kSectorSize; i++)
        img->Data[static_cast<size_t>(at + i)] =
            static_cast<uint8_t>(mm.ReadInterpreterMemory(slot, (buffer + i) & 0xFFFF) & 0xFF);
      // A drive holding the image sees the new sector, and the image is written back.
      if (!img->Nibbles.expired()) {
        // Must follow the copy into Data, so that the rebuilt nibbles carry the new sector.
        img->SetNibbles(img->Nibblize());
        img->UpdateTrack(block.GetTrackNumber());
      }
      return done();
    }
    case RWTSFormat:
      return fail(RWTSInitError, 100);
    // Any other code, RWTSNone included, leaves the return code alone and ends with carry clear.
    default:
      return 0;
  }
}

}  // namespace kestrodyn::apple2helpers
