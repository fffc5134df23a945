// A slot's disk operations (insert, eject, swap, write protect) for the front end, the catalog, the extension
// commands and the slot restart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "disk/dsk_wrapper.h"

namespace kestrodyn::hardware {

class HardwareHost;

// The disk operations of a slot, for the front end, the catalog, the
// extension commands and the slot restart. They act on the Disk II cards of
// the caller's I/O chip and do nothing without one.

// Writes back and ejects the drive's disk, then inserts the named image when
// the name is not empty. True when the drive now holds a 16-sector DOS or a
// ProDOS disk. When the old disk's write-back fails it stays in the drive,
// nothing is inserted, the result is false and the error goes to
// `writeBackError` when given.
bool DiskInsert(HardwareHost& caller, int drive, const std::string& volume, bool wp,
                Error* writeBackError = nullptr);
bool DiskInsertBin(HardwareHost& caller, int drive, std::vector<uint8_t> data, const std::string& filename,
                   bool wp, Error* writeBackError = nullptr);
std::shared_ptr<disk::DSKWrapper> GetDisk(HardwareHost& caller, int drive);
void SetWriteProtect(HardwareHost& caller, int drive, bool b);
void DiskSwap(HardwareHost& caller);

}  // namespace kestrodyn::hardware
