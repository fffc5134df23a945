// The song requests.
#include "core/dialect/plus/song_control.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Runs the common step, posts one request through the function given at construction and pushes 0.
SongControl::SongControl(Sender send) : send_(send) {
  Name = "PLAY";
  Stack->Open = true;
}

Error SongControl::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  if (interfaces::Interpretable* ent = GetEntity()) {
    // A failed post ends the command before a result is pushed.
    if (Error err = send_(*ent)) return err;
  }
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
