// @layer.masterpos: the producer's MasterLayerPos.
#include "core/dialect/plus/plus_layer_global_pos.h"

#include "core/dialect/plus/plus_layer_pos.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"

namespace kestrodyn::plus {

// Converts a position in percent to the fractions the producer takes and sets it as the slot's
// master layer position. It shares LayerSlot with the single-layer command, so the default slotid
// of -1 means the caller's own slot.
PlusLayerGlobalPos::PlusLayerGlobalPos() {
  Name = "LAYER.MASTERPOS";
  Named(*this, {{"slotid", types::NewToken(types::TokenType::NUMBER, "-1")},
                {"x", types::NewToken(types::TokenType::NUMBER, "13")},
                {"y", types::NewToken(types::TokenType::NUMBER, "0")},
                {"z", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusLayerGlobalPos::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // Clears what the common step left, so the text pushed at the end stands alone; the named values
  // are still read afterwards.
  Stack->Clear();
  interfaces::Interpretable* ent = GetEntity();
  if (auto producer = ent && !Query ? ent->GetProducer() : nullptr) {
    const double x = Value(*this, "x")->AsExtended(), y = Value(*this, "y")->AsExtended();
    // An x of 12.5 is the zero point: the default 13 gives 0.005, and a y of 50 gives 0.5.
    producer->SetMasterLayerPos(LayerSlot(*ent, Value(*this, "slotid")->AsInteger()), (x - 12.5) / 100, y / 100);
  }
  PushString(*this, "1");
  return {};
}

}  // namespace kestrodyn::plus
