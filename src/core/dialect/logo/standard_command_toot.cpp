// TOOT.
#include "core/dialect/logo/standard_command_toot.h"

#include "core/dialect/logo/device_support.h"
#include "core/dialect/logo/values.h"
#include "core/dialect/plus/sound_mailbox.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

// Evaluates the input to a list of frequency and duration, posts the tone, then holds the program
// for as long as the tone lasts. An error in evaluating, in the list or in sending returns before
// the wait.
std::pair<int64_t, Error> StandardCommandTOOT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto [value, err] = caller.GetDialect()->ParseTokensForResult(caller, tokens);
  if (err) return {0, err};
  // Exactly two elements are needed; a third is refused, not ignored.
  if (!IsList(*value) || !value->List || value->List->Size() != 2) return {0, Error("I NEED 2 VALUES")};
  const int64_t frequency = IntegerOf(*value->List->Content[0]);
  // The duration counts steps of 16 ms, so 10 gives 160 ms. The same ms goes to the tone and to
  // the wait, which keeps the two equal.
  const int64_t ms = StepsOf(IntegerOf(*value->List->Content[1]), 16);
  if (Error sent = plus::SendCustomTone(caller, frequency, ms)) return {0, sent};
  // The tone's length on the slot's task, in slices that a restart, the catalog key or a break ends.
  plus::SlotWait(caller, ms, true);
  return {0, {}};
}

}  // namespace kestrodyn::logo
