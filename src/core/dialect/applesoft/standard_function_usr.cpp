// USR(x).
#include "core/dialect/applesoft/standard_function_usr.h"

#include "core/dialect/applesoft/function_values.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/interfaces/interpretable.h"
#include "core/types/float5b.h"
#include "fmt/kfmt.h"

namespace kestrodyn::applesoft {

namespace {
// Exchanges one number with a machine routine through a fixed memory area. The argument is
// checked, packed into five-byte form and written at kFAC; the routine then runs, and the same
// area is read back as the result.
constexpr int kFAC = 157;        // $9D
constexpr int64_t kVector = 10;  // $000A
}  // namespace

Error StandardFunctionUSR::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) {
    kfmt::Println(err.Text());
    return err;
  }
  const double x = Stack->Pop()->AsExtended();
  auto* ent = GetEntity();
  if (!ent) return Error(kIllegalQuantity);
  if (Error err = CheckNumber(x)) return err;
  auto fac = types::NewFloat5b(x);
  if (!fac.Ok()) return Error(kOverflow);
  const int slot = static_cast<int>(ent->GetMemIndex());
  fac->WriteMemoryFACFormat(ent->GetMemoryMap(), slot, kFAC);
  // The call must stand between the write and the read; a routine that leaves the area untouched
  // returns x as packed.
  apple2helpers::DoCall(kVector, *ent, true);
  types::Float5b result;
  result.ReadMemoryFACFormat(ent->GetMemoryMap(), slot, kFAC);
  return PushDecimal(*Stack, result.GetValue());
}

}  // namespace kestrodyn::applesoft
