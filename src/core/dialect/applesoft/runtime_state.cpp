// The variable store an Applesoft slot keeps in its memory.
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager_msbin.h"

namespace kestrodyn::applesoft {

namespace {
// Cells of the zero-page pointers.
constexpr int kVARTAB = 105, kARRTAB = 107, kSTREND = 109, kFRETOP = 111, kMEMSIZ = 115;
constexpr int64_t kStringTop = 0x9600;
}  // namespace

void DialectApplesoft::InitVarmap(interfaces::Interpretable& ent, std::shared_ptr<types::VarManager>) {
  const int64_t start = GetProgramStart(ent);
  // The word at the program start holds the image's end. Memory that holds
  // no image yet (a fresh slot) reads as an empty one rather than putting
  // the variables over page zero.
  const int64_t end = static_cast<int64_t>(ent.GetMemory(start));
  if (end <= start || end >= kStringTop) ent.SetMemory(start, static_cast<uint64_t>(start + 1));
  ent.SetMemory(kVARTAB, ent.GetMemory(start) & 0xFF);
  ent.SetMemory(kVARTAB + 1, ent.GetMemory(start) >> 8);
  ent.SetMemory(kARRTAB, ent.GetMemory(start) & 0xFF);
  ent.SetMemory(kARRTAB + 1, ent.GetMemory(start) >> 8);
  const int64_t g = static_cast<int64_t>((ent.GetMemory(kVARTAB + 1) & 0xFF) * 256 + (ent.GetMemory(kVARTAB) & 0xFF));
  auto vm = types::NewVarManagerMSBIN(ent.GetMemoryMap(), static_cast<int>(ent.GetMemIndex()), kVARTAB, kARRTAB,
                                      kFRETOP, kSTREND, kMEMSIZ, types::VarUndefinedResponse::Zero, true);
  vm->SetVector(kVARTAB, g);
  vm->SetVector(kARRTAB, g);
  vm->SetVector(kSTREND, g + 1);
  vm->SetVector(kFRETOP, kStringTop);
  vm->SetVector(kMEMSIZ, kStringTop);
  ent.SetMemory(g, 0);
  ent.SetMemory(g + 1, 0);
  ent.SetVM(vm);
}

}  // namespace kestrodyn::applesoft
