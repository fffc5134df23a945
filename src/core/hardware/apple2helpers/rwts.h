// The DOS 3.3 sector calls from machine code: the I/O block locator at $3E3 and the sector hook at $BD00, served
// from the disk images mounted in the file layer's two disk providers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mos6502/core6502.h"

namespace kestrodyn::disk {
class DSKWrapper;
}
namespace kestrodyn::files {
class FileLayer;
}
namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::apple2helpers {

// The images of drives 1 and 2 (the file layer's first and second disk
// providers), or none.
class RWTSDisks {
 public:
  virtual ~RWTSDisks() = default;
  virtual std::shared_ptr<disk::DSKWrapper> Drive(int drive) = 0;
};

// Set at start-up (normally to NewLayerDisks(files::Layer())); until then every drive is empty.
void SetRWTSDisks(std::shared_ptr<RWTSDisks> disks);
// Drives 1 and 2 are the images mounted in the layer's first and second disk providers.
std::shared_ptr<RWTSDisks> NewLayerDisks(std::shared_ptr<files::FileLayer> layer);

enum RWTSCommand : uint8_t { RWTSNone = 0, RWTSRead = 1, RWTSWrite = 2, RWTSFormat = 4 };
enum RWTSReturnCode : uint8_t {
  RWTSOk = 0x00,
  RWTSInitError = 0x08,
  RWTSWriteProtectError = 0x10,
  RWTSDriveError = 0x40,
  RWTSReadError = 0x80,
};
std::string String(RWTSCommand c);
std::string String(RWTSReturnCode c);

// A view of one DOS 3.3 I/O block in a slot's memory.
class RWTSParams {
 public:
  RWTSParams(memory::MemoryMap& mm, int index, int addr) : mm(mm), index(index), addr(addr) {}
  int GetIOBType() const { return Byte(0); }
  int GetSlot() const { return Byte(1); }
  int GetDriveNo() const { return Byte(2); }
  int GetVolumeID() const { return Byte(3); }
  int GetTrackNumber() const { return Byte(4); }
  int GetSectorNumber() const { return Byte(5); }
  int GetDCTAddress() const { return Word(6); }
  int GetBufferAddress() const { return Word(8); }
  int GetSectorSize() const { return Word(10); }
  int GetCommandCode() const { return Byte(12); }
  int GetReturnCode() const { return Byte(13); }
  void SetReturnCode(int v) { SetByte(13, v); }
  int GetTrueVolume() const { return Byte(14); }
  void SetTrueVolume(int v) { SetByte(14, v); }
  int GetPreviousSlot() const { return Byte(15); }
  void SetPreviousSlot(int v) { SetByte(15, v); }
  int GetPreviousDrive() const { return Byte(16); }
  void SetPreviousDrive(int v) { SetByte(16, v); }
  std::string Dump() const;

 private:
  int Byte(int o) const;
  int Word(int o) const { return Byte(o) | Byte(o + 1) << 8; }
  void SetByte(int o, int v);
  memory::MemoryMap& mm;
  int index, addr;
};

// $3E3: the block goes at $9000 (Y = $00, A = $90). Extra cycles: 0.
int64_t RWTSLocateParams(mos6502::Core6502& p);
// $BD00: serves the block at A * 256 + Y; the result is the extra cycles.
int64_t RWTSInvoker(mos6502::Core6502& p);

}  // namespace kestrodyn::apple2helpers
