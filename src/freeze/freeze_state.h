// Save states: one slot's processor, switches, profile, boot disks and
// compressed memory image, and in interpreter mode its program and run
// state, as a YAML document ("frz" files, sharing snapshots, restores kept in
// memory).
//
//   auto st = freeze::NewFreezeState(ent, /*skipRAM=*/false);
//   if (st) st->SaveToFile(path);
//   freeze::FreezeState back = freeze::NewEmptyState();
//   if (!back.LoadFromFile(path)) back.Apply(ent);   // validated first
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/interfaces/call_stack.h"
#include "core/types/algorithm.h"
#include "core/types/code_ref.h"

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::types {
struct Workspace;
}

namespace kestrodyn::freeze {

// The raw slot image inside ZMem, and the largest save-state file read.
inline constexpr size_t kImageBytes = 0x800000;
inline constexpr size_t kMaxStateFileBytes = 256u << 20;

struct CPURegs {
  int64_t A = 0, X = 0, Y = 0, SP = 0, P = 0, PC = 0;
  int64_t SPEED = 0;  // always written as 0, never restored
};

struct IntState {
  std::shared_ptr<types::CodeRef> PC;
  std::shared_ptr<types::CodeRef> LPC;
  types::Algorithm Alg;
  types::Algorithm DAlg;
  std::shared_ptr<interfaces::CallStack> CallStack;
  int64_t State = 0;
  int64_t SubState = 0;
  std::string Dialect;
  // What the language keeps outside memory (Logo's procedures, names and turtle); none in older states.
  std::shared_ptr<types::Workspace> Workspace;
};

// Where a state comes from decides what it may change.
enum class Origin {
  Local,   // a file or restore of this installation
  Remote,  // a peer's snapshot: it never names the boot disks
};

struct FreezeState {
  int64_t Created = 0;  // ns since the epoch
  bool OMode = false;
  IntState OState;
  bool SkipRAM = false;
  std::string Profile;
  CPURegs CPU;
  int64_t MemMode = 0;
  int64_t VidMode = 0;
  std::vector<uint8_t> ZMem;
  std::string Disk0, Disk1;
  bool Disk0WP = false, Disk1WP = false;
  std::map<std::string, std::vector<uint8_t>> Blobs;

  std::vector<uint8_t> SaveToBytes() const;
  // Through a temporary file; a write that fails leaves any older file.
  Error SaveToFile(const std::string& path) const;
  Error LoadFromBytes(const std::vector<uint8_t>& bytes);
  Error LoadFromFile(const std::string& path);

  // Whether Apply would take the state: the image inflates to exactly one
  // slot, the profile and dialect are known, the disks are file-layer paths.
  Error Check(Origin origin = Origin::Local) const;
  // Everything is checked before the slot changes, as Check does. A slot that
  // was paused before stays paused.
  Error Apply(interfaces::Interpretable& ent, Origin origin = Origin::Local) const;
  // The same, rebuilding only the I/O components from the profile.
  Error ApplyIO(interfaces::Interpretable& ent, Origin origin = Origin::Local) const;

 private:
  Error apply(interfaces::Interpretable& ent, Origin origin, bool ioOnly) const;
  Result<std::vector<uint8_t>> validate(Origin origin) const;
};

FreezeState NewEmptyState(Clock* clock = nullptr);
Result<FreezeState> NewFreezeState(interfaces::Interpretable& ent, bool skipRAM, Clock* clock = nullptr);

// RFC 3339 with the local zone offset and up to nine fractional digits.
std::string FormatCreated(int64_t nanos);
Result<int64_t> ParseCreated(const std::string& text);

}  // namespace kestrodyn::freeze
