// CORBIT.
#include "core/dialect/logo/standard_command_corbit.h"

#include "core/dialect/logo/values.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/camera_mailbox.h"

namespace kestrodyn::logo {

// Evaluates the tokens to one list, takes its first two elements as floats and posts them as
// request 7 to the camera mailbox of the caller's slot. Each failed check returns before the post,
// so a bad operand leaves the mailbox alone.
std::pair<int64_t, Error> StandardCommandCORBIT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller,
                                                         const types::TokenList& tokens,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (tokens.Size() == 0) return {0, Error("I NEED A VALUE")};
  auto [value, err] = caller.GetDialect()->ParseTokensForResult(caller, tokens);
  if (err) return {0, err};
  // The order matters: the list pointer is tested before its size is read, and the size before
  // elements 0 and 1 are. A list of three passes, its third element unread.
  if (!IsList(*value) || !value->List || value->List->Size() < 2) return {0, Error("I NEED 2 VALUES")};
  const auto first = static_cast<float>(value->List->Content[0]->AsExtended());
  const auto second = static_cast<float>(value->List->Content[1]->AsExtended());
  // Without a reader the request is posted over the old one once the bounded wait is over.
  memory::PostCameraMailbox(caller.GetMemoryMap(), plus::SlotOf(caller), 7, first, second, apple2helpers::GetClock());
  return {0, {}};
}

}  // namespace kestrodyn::logo
