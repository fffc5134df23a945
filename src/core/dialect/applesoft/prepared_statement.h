// An Applesoft statement prepared when it is first run from its line: its command found, its brackets counted
// and its tokens split, and for the statements a program repeats most (assignment, NEXT, GOTO, IF) its
// expressions prepared as well. A form is used only while it fits the statement's tokens and the dialect's
// tables; a line that changes is prepared anew.
//
//   dialect.PrepareStatement(stored);        // the form is kept in stored.Prepared
//   applesoft::ExecuteDirect(dialect, stored, interpreter, program, position);   // runs from the form
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "base/error.h"
#include "core/types/algorithm.h"
#include "core/types/code_ref.h"
#include "core/types/prepared_form.h"
#include "core/types/token_list.h"

namespace kestrodyn::dialect {
class Dialect;
}
namespace kestrodyn::interfaces {
class Commander;
class Interpretable;
}  // namespace kestrodyn::interfaces

namespace kestrodyn::applesoft {

// A command's own form of the tokens it is given.
class PreparedArgs {
 public:
  virtual ~PreparedArgs() = default;
};

// A command that can run from a form of its tokens made once.
class PreparableCommand {
 public:
  virtual ~PreparableCommand() = default;
  // The form, or none when the tokens are to be run as they are; the tokens outlive it.
  virtual std::unique_ptr<PreparedArgs> Prepare(dialect::Dialect& d, const types::TokenList& tokens) = 0;
  // What Execute does with the tokens the form was made from.
  virtual std::pair<int64_t, Error> ExecutePrepared(interfaces::Interpretable& caller, const PreparedArgs& form,
                                                    const types::TokenList& tokens,
                                                    const std::shared_ptr<types::Algorithm>& scope, types::CodeRef LPC) = 0;
};

class PreparedStatement final : public types::PreparedForm {
 public:
  PreparedStatement(const types::TokenList& made, uint64_t maker) : PreparedForm(made, maker) {}

  enum class Kind : uint8_t {
    Fail,     // the tokens alone decide it fails
    Nothing,  // nothing to run
    Tokens,   // run from its tokens each time (user-defined and extension commands)
    Command,  // a statement command, or the implied assignment
  };
  Kind kind = Kind::Tokens;
  Error failure;
  std::shared_ptr<interfaces::Commander> command;
  bool implied = false;
  bool stateBased = false;
  // What the command is given: the tokens after the keyword, or the whole assignment; open, as the run loop
  // always gave them.
  types::TokenList tokens;
  PreparableCommand* preparable = nullptr;
  // Made only for a command that runs at once.
  std::unique_ptr<PreparedArgs> args;
};

std::shared_ptr<const PreparedStatement> PrepareStatement(dialect::Dialect& d, const types::TokenList& tl);
// The statement's form when it fits, else none.
const PreparedStatement* PreparedOf(dialect::Dialect& d, const types::TokenList& tl);
// The same for the maker of a dialect at hand: the run loop's look, inline.
inline const PreparedStatement* PreparedBy(uint64_t maker, const types::TokenList& tl) {
  const types::PreparedForm* form = tl.Prepared.get();
  if (!form || !form->Fits(tl.Content, maker)) return nullptr;
  // Fitting the maker means this dialect made it, and it makes no other kind.
  return static_cast<const PreparedStatement*>(form);
}

}  // namespace kestrodyn::applesoft
