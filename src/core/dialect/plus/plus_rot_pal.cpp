// @font.colrot: the text screen's palette rotation.
#include "core/dialect/plus/plus_rot_pal.h"

#include <algorithm>
#include <climits>

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

PlusRotPal::PlusRotPal() {
  Name = "CGCOLOR";
  MinParams = 3;
  MaxParams = 3;
  Stack->Open = true;
}

Error PlusRotPal::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t low = Stack->Shift()->AsInteger();
  const int64_t high = Stack->Shift()->AsInteger();
  int64_t change = Stack->Shift()->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  // Colour indices are 0 to 15, so a range reaching past int matches as one ending there; the change only counts
  // modulo the range, which keeps it inside int as well.
  auto narrow = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2)); };
  const int lo = narrow(low), hi = narrow(high);
  const int64_t range = int64_t{hi} - lo + 1;
  change = range > 0 ? change % range : 0;
  if (ent) apple2helpers::RotatePalette(*ent, lo, hi, static_cast<int>(change));
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
