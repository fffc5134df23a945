// @share.endremotes: the producer's request flag, which its own task acts on.
#include "core/dialect/plus/plus_end_remotes.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"

namespace kestrodyn::plus {

PlusEndRemotes::PlusEndRemotes() {
  Name = "SETCLASSICCPU";
  MinParams = 0;
  MaxParams = 0;
  Stack->Open = true;
}

Error PlusEndRemotes::FunctionExecute(const types::TokenList& params) {
  // Empty braces bring one empty value in statement form; they still give the command none.
  const bool none = params.Size() == 1 && params.Content[0] && params.Content[0]->Type == types::TokenType::UNKNOWN &&
                    params.Content[0]->Content.empty();
  if (Error err = CoreFunction::FunctionExecute(none ? types::TokenList{} : params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (auto producer = ent->GetProducer()) producer->CallEndRemotes();
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
