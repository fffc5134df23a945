// PEEK(address).
#include "core/dialect/applesoft/standard_function_peek.h"

#include <chrono>
#include <string>

#include "base/clock.h"
#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/applesoft/machine_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/types/variable.h"
#include "fmt/kfmt.h"

namespace kestrodyn::applesoft {

namespace {

// Turns an address into a cell value in two steps. FunctionExecute evaluates the argument, maps
// negative addresses upwards and needs an entity; Read then picks the special cell, text cell or
// plain byte. The pause comes after the result is pushed, so a call that ends in an error does not
// wait.
constexpr int64_t kPeekSpace = 65536, kBothBanks = 131072;
constexpr int64_t kCursorXCell = 1403;
constexpr int64_t kPeekTextFirst = 1024, kPeekTextLast = 5119;
// Every read costs this much, as polling loops on the machine did.
constexpr std::chrono::nanoseconds kReadPause{1'250'000};

// The order of the tests matters: the cursor cell 1403 lies inside the text range 1024 to 5119 and
// would otherwise be read as text.
uint64_t Read(interfaces::Interpretable& ent, int64_t a) {
  if (a == kFirstStringCell && InIntegerDialect(ent)) {
    const std::string first = ent.GetFirstString();
    if (auto var = first.empty() ? nullptr : ent.GetVar(first)) {
      auto text = var->GetContentScalar();
      if (text.Ok() && !text->empty()) return static_cast<unsigned char>((*text)[0]);
    }
    return ent.GetMemory(a);
  }
  if (a == kCursorXCell) return static_cast<uint64_t>(apple2helpers::GetCursorX(ent));
  if (a >= kPeekTextFirst && a <= kPeekTextLast) return ent.GetMemory(a) & 0xFFFF;
  // Addresses wrap at two banks of 64K, so 131077 reads cell 5.
  const uint64_t word = ent.GetMemory(a % kBothBanks);
  kfmt::Printf("PEEK %d = %d\n", a, word);
  return word & 0xFF;
}

}  // namespace

Error StandardFunctionPEEK::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  int64_t a = Stack->Pop()->AsInteger();
  // Below -65536 the address stays negative, and no cell has one.
  if (a < -kPeekSpace) return Error(kIllegalQuantity);
  // Signed 16-bit addresses map to the upper half: -16384 becomes 49152.
  if (a < 0) a += kPeekSpace;
  auto* ent = GetEntity();
  if (!ent) return Error(kIllegalQuantity);
  const uint64_t v = Read(*ent, a);
  // Anything still on the Stack is dropped, leaving the result alone there.
  Stack->Content.clear();
  Stack->Push(types::NewToken(types::TokenType::NUMBER, std::to_string(v)));
  apple2helpers::GetClock().Sleep(kReadPause);
  return {};
}

}  // namespace kestrodyn::applesoft
