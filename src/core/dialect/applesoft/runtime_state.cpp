// The variable store an Applesoft slot keeps in its memory, and the run state it copies there around save states.
//
//   $69-$74   VARTAB, ARRTAB, STREND, FRETOP, MEMSIZ (low byte, high byte)
//   $75 $76   current line and statement        $7B-$7E  DATA line, statement, token, sub-index
//   $DC       ONERR line                        $E3      run state code
//   $FCFF     video soft switches               $FD00    loop variable: name in 4 words, step
//   $FE00     call-stack record (255 words)     $FF00    loop-stack record (255 words)
//
// The words from $FCFF up lie under the ROM: the machine path would read ROM and drop writes there, so they are the
// slot's own words at those offsets, which the save state carries. The machine helpers keep $FCFF.
#include <charconv>
#include <memory>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/machine_args.h"
#include "core/dialect/applesoft/program_image.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/dialect/own_words.h"
#include "core/dialect/runtime_words.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/soft_switch_config.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/types/msbin_record.h"
#include "core/types/var_manager_msbin.h"

namespace kestrodyn::applesoft {

namespace {

using interfaces::Interpretable;
using types::EntityState;

// Video soft switches.
constexpr int64_t kTextOff = 0xC050, kTextOn = 0xC051, kMixedOff = 0xC052, kMixedOn = 0xC053, kHiResOff = 0xC056,
                  kHiResOn = 0xC057;
// Records in the slot's own words.
constexpr int kVideoStateWord = 0xFCFF;
using dialect::Own;

int Slot(Interpretable& ent) { return static_cast<int>(ent.GetMemIndex()); }

std::shared_ptr<types::VarManagerMSBIN> NewStore(Interpretable& ent) {
  return types::NewVarManagerMSBIN(ent.GetMemoryMap(), Slot(ent), kVARTAB, kARRTAB, kFRETOP, kSTREND, kMEMSIZ,
                                   types::VarUndefinedResponse::Zero, true);
}

// A pointer as the store reads it, or -1 when a cell holds more than a byte.
int64_t Pointer(Interpretable& ent, int cell) {
  const uint64_t lo = ent.GetMemory(cell), hi = ent.GetMemory(cell + 1);
  if (lo > 0xFF || hi > 0xFF) return -1;
  return static_cast<int64_t>(lo + 256 * hi);
}

// Whether the saved pointers describe a variable area the store can walk: above the image, in order, whole simple
// records, below the I/O page.
bool SavedStoreFits(Interpretable& ent, int64_t end) {
  const int64_t vartab = Pointer(ent, kVARTAB), arrtab = Pointer(ent, kARRTAB), strend = Pointer(ent, kSTREND),
                fretop = Pointer(ent, kFRETOP), memsiz = Pointer(ent, kMEMSIZ);
  return vartab >= end && arrtab >= vartab && (arrtab - vartab) % types::MSBINRecord::kSize == 0 &&
         strend > arrtab && fretop >= strend && memsiz >= fretop && memsiz <= kMemoryTop;
}

// Whether the image is exactly what the program it decodes to would write: every record valid, numbers ascending,
// the last link landing on the end address.
bool DecodesCleanly(const std::vector<uint64_t>& image, int64_t start, int64_t end) {
  if (end != start + 1 + static_cast<int64_t>(image.size())) return false;
  size_t p = 0;
  int64_t previous = -1;
  while (p + 1 < image.size()) {
    const uint64_t number = image[p], next = image[p + 1];
    if (number > static_cast<uint64_t>(kMaxLineNumber) || static_cast<int64_t>(number) <= previous) return false;
    if (next < p + 3 || next > image.size() || image[next - 1] != 0) return false;
    previous = static_cast<int64_t>(number);
    p = static_cast<size_t>(next);
  }
  return p == image.size();
}

// A value kept at single precision, back as the shortest decimal that reads as the same single (never more than
// nine digits), so a step of .1 comes back as .1.
double FromSingle(float f) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, f);
  double d = f;
  if (written.ec == std::errc()) std::from_chars(text, written.ptr, d);
  return d;
}
// A loop number of the words, which keep it at single precision.
double ReadSingle(double v) { return FromSingle(static_cast<float>(v)); }

}  // namespace

void DialectApplesoft::InitVarmap(Interpretable& ent, std::shared_ptr<types::VarManager>) { NewVariableTable(ent); }

void NewVariableTable(Interpretable& ent) {
  const int64_t start = ProgramStart(ent);
  // The word at the program start holds the image's end. Memory that holds
  // no image yet (a fresh slot) reads as an empty one rather than putting
  // the variables over page zero.
  const int64_t end = static_cast<int64_t>(ent.GetMemory(start));
  const int64_t top = MemSiz(ent);
  if (end <= start || end >= top) ent.SetMemory(start, static_cast<uint64_t>(start + 1));
  ent.SetMemory(kVARTAB, ent.GetMemory(start) & 0xFF);
  ent.SetMemory(kVARTAB + 1, ent.GetMemory(start) >> 8);
  ent.SetMemory(kARRTAB, ent.GetMemory(start) & 0xFF);
  ent.SetMemory(kARRTAB + 1, ent.GetMemory(start) >> 8);
  const int64_t g = static_cast<int64_t>((ent.GetMemory(kVARTAB + 1) & 0xFF) * 256 + (ent.GetMemory(kVARTAB) & 0xFF));
  auto vm = NewStore(ent);
  vm->SetVector(kVARTAB, g);
  vm->SetVector(kARRTAB, g);
  vm->SetVector(kSTREND, g + 1);
  vm->SetVector(kFRETOP, top);
  vm->SetVector(kMEMSIZ, top);
  ent.SetMemory(g, 0);
  ent.SetMemory(g + 1, 0);
  ent.SetVM(vm);
}

void DialectApplesoft::UpdateRuntimeState(Interpretable& ent) {
  dialect::WriteRuntimeWords(ent);
}

void DialectApplesoft::PreFreeze(Interpretable& ent) { UpdateRuntimeState(ent); }

void DialectApplesoft::PostThaw(Interpretable& ent) {
  hardware::SoftSwitchConfig video;
  video.FromUint(Own(ent, kVideoStateWord));
  // The read is the soft switch that leaves text mode.
  (void)ent.GetMemory(kTextOff);

  const int64_t start = GetProgramStart(ent);
  const int64_t end = static_cast<int64_t>(ent.GetMemory(start) & 0xFFFF);
  const std::vector<uint64_t> image = ReadProgramImage(ent);
  types::Algorithm code;
  if (image.empty()) {
    code.Changed = true;
  } else {
    code = ParseMemoryRepresentation(image);
  }
  ent.SetCode(code);
  // An image that is what its program would write stays as it is, and so do the variables behind it; anything
  // else is written afresh from the lines that could be read, with an empty variable table.
  if (!DecodesCleanly(image, start, end)) {
    fixMemoryPtrs(ent);
  } else if (SavedStoreFits(ent, end)) {
    ent.SetVM(NewStore(ent));
  } else {
    InitVarmap(ent, nullptr);
  }

  apple2helpers::ResyncCursor(ent);
  ent.SaveCPOS();
  // A record that does not read leaves its stack empty: frames from before the thaw belong to another program.
  const auto state = static_cast<EntityState>(static_cast<int32_t>(dialect::ReadRuntimeWords(ent, ReadSingle)));
  const auto calls = ent.GetStack();

  // A frame returns to the run it was made in: a program run (also one stopped at a break, which CONT resumes) or
  // a typed line.
  const EntityState frameState =
      state == EntityState::RUNNING_INTERACTIVE ? EntityState::RUNNING_INTERACTIVE : EntityState::RUNNING;
  const auto program = std::make_shared<types::Algorithm>(ent.GetCode());
  for (const auto& e : calls->Content) {
    e->State = frameState;
    e->Locals = ent.GetLocal();
    e->Code = program;
  }
  ent.SetState(state);

  // The screen shows what it showed when the state was saved, text included, set through the switches themselves
  // so that the machine and the display agree.
  (void)ent.GetMemory(video.SoftSwitch_HIRES ? kHiResOn : kHiResOff);
  (void)ent.GetMemory(video.SoftSwitch_MIXED ? kMixedOn : kMixedOff);
  (void)ent.GetMemory(video.SoftSwitch_GRAPHICS ? kTextOff : kTextOn);
}

void DialectApplesoft::ThawVideoConfig(Interpretable& ent) { apple2helpers::RestoreSoftSwitches(ent); }

}  // namespace kestrodyn::applesoft
