// The state of one pass of the shell's expression evaluator, shared by the
// evaluator and its calls; each nested evaluation has its own. Operands are
// values on a small inline stack, so an intermediate result costs no token.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/dialect/small_vector.h"
#include "core/dialect/value.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::shell {

struct DialectShell::Eval {
  DialectShell& dia;
  interfaces::Interpretable& ent;
  std::span<const types::TokenPtr> tokens;
  int depth;
  dialect::SmallVector<dialect::Value, 8> values{};
  // The operators in order, each with its rank.
  struct Op {
    const types::Token* token = nullptr;
    int rank = 0;
  };
  dialect::SmallVector<Op, 8> ops{};
  void pushOp(const types::Token* t);
  size_t tidx = 0;
  const types::Token* lasttok = nullptr;
  bool lastop = false;
  bool quit = false;  // set by a step that ends the evaluation without a value or an error

  // Two operands in a row are added: an operator "+" goes between them.
  void implicitPlus();
  // A nested evaluation of part of the tokens: its value as the token the evaluator hands out reads.
  Error nested(std::span<const types::TokenPtr> part, dialect::Value& out);
  // Each call starts at tokens[tidx], pushes one value and leaves tidx on
  // the last token it consumed.
  Error variable();
  Error subExpression();
  Error callBuiltin();
  Error callExtension();
  Error callUser();
};

using TokenSpan = std::span<const types::TokenPtr>;

// The tokens after start up to the closer that brings the depth from 1 to 0
// (not collected); end is the closer's index, or the list's size when it
// never comes. The tokens are a view of the list, not a copy.
struct Collected {
  TokenSpan tokens;
  size_t end = 0;
  bool closed = false;
};
enum class Form { Paren, Brace };
Collected CollectArguments(TokenSpan tokens, size_t start, Form form);
// Pieces split at the commas outside nested parentheses; empty pieces dropped.
std::vector<TokenSpan> SplitArguments(TokenSpan tokens);

// The value a token of the given type and content reads as, as NewToken would make it.
dialect::Value TokenValue(types::TokenType type, std::string content);
// The token the evaluator hands out for a value.
types::TokenPtr ValueToken(const dialect::Value& v);

}  // namespace kestrodyn::shell
