// DRAW and the shape steps it shares with XDRAW.
#include "core/dialect/applesoft/standard_command_draw.h"

#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/applesoft/graphics_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/hgr_controllable.h"

namespace kestrodyn::applesoft {

namespace {

// Shape tables live in the 64 K the program sees; addresses wrap as the processor's do.
constexpr int64_t kTop = 0xFFFF;

int64_t Byte(interfaces::Interpretable& caller, int64_t address) {
  return static_cast<int64_t>(caller.GetMemory(address & kTop) & 0xFF);
}

// The bytes of the shape at a: zero words before it skipped, then up to and including the zero that ends it.
// Neither scan goes past the top of memory; a shape cut off there ends there.
void ShapeBytes(interfaces::Interpretable& caller, int64_t a, types::ShapeEntry& out) {
  out.clear();
  while (a <= kTop && Byte(caller, a) == 0) a++;
  for (; a <= kTop; a++) {
    const int64_t b = Byte(caller, a);
    out.push_back(static_cast<int>(b));
    if (b == 0) return;
  }
  out.push_back(0);
}

}  // namespace

Error DrawShape(interfaces::Interpretable& caller, const types::TokenList& tokens, bool draw) {
  const int64_t table = Byte(caller, 0xE8) + 256 * Byte(caller, 0xE9);
  const int64_t shapes = Byte(caller, table);
  auto parts = SplitOnWord(caller, tokens, "at");
  int64_t x = 0, y = 0;
  if (parts.size() < 2) {
    const auto [lx, ly] = apple2helpers::GetLastXY(static_cast<int>(caller.GetMemIndex()));
    x = lx;
    y = ly;
  } else {
    auto at = EvaluatePieces(caller, parts[1], 2, "SYNTAX ERROR");
    if (!at) return at.Err();
    x = (*at)[0]->AsInteger();
    y = (*at)[1]->AsInteger();
  }
  auto [number, err] = caller.GetDialect()->ParseTokensForResult(caller, parts[0]);
  if (err) return err;
  if (parts[0].Size() == 0 || !number || number->Type == types::TokenType::UNKNOWN) return Error("SYNTAX ERROR");
  const int64_t s = number->AsInteger();
  // Shapes are walked on the hi-res grid whatever the page.
  if (Error bad = CheckPoint(x, y, kHiresWidth, kHiresRows)) return bad;
  if (s < 1 || s > shapes) return Error(kIllegalQuantity);
  const int64_t start = table + Byte(caller, table + 2 * s) + 256 * Byte(caller, table + 2 * s + 1);
  types::ShapeEntry bytes;
  ShapeBytes(caller, start & kTop, bytes);
  const int colour = draw ? apple2helpers::GetHCOLOR(caller) : -1;
  apple2helpers::HGRShape(caller, bytes, static_cast<int>(x), static_cast<int>(y), apple2helpers::GetSCALE(caller),
                          apple2helpers::GetROT(caller) % 64, colour, draw);
  caller.SetMemory(0xEA, static_cast<uint64_t>(apple2helpers::GetHGRCollisionCount(caller)) & 0xFF);
  return {};
}

std::pair<int64_t, Error> StandardCommandDRAW::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, DrawShape(caller, tokens, true)};
}

}  // namespace kestrodyn::applesoft
