// The parts of a BASIC assignment.
#include "core/dialect/assignment_parts.h"

#include <utility>

#include "core/dialect/dialect.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::dialect {

Result<AssignmentParts> EvaluateAssignment(interfaces::Interpretable& caller, const types::TokenList& tokens,
                                           const Error& syntax) {
  // The shortest assignment, A=1, already has three tokens.
  if (tokens.Size() < 3 || !tokens.Content[0] || tokens.Content[0]->Type != types::TokenType::VARIABLE)
    return syntax;
  const types::TokenList after = tokens.SubList(1, tokens.Size());
  // Positions count from the token after the name: A=5 gives 0, while A(2)=5 gives 3, with the
  // subscripts in 0 to 2.
  const int sign = FindAssignmentOutsideCalls(after);
  if (sign < 0) return syntax;
  types::TokenList expression = after.SubList(sign + 1, after.Size());
  expression.Open = true;

  AssignmentParts parts;
  // Evaluated before the subscripts, so if both would fail, the expression's error is the one
  // returned.
  auto [result, err] = caller.GetDialect()->ParseTokensForResult(caller, expression);
  if (err) return err;
  // Without a result the value keeps its default content and type, and no error is raised.
  if (result) {
    parts.value.Content = result->Content;
    parts.value.Type = result->Type;
  }
  parts.indexed = sign > 0;
  if (parts.indexed) {
    auto [ix, ierr] = caller.IndicesFromTokens(after.SubList(0, sign), "(", ")");
    if (ierr) return ierr;
    parts.indices = std::move(ix);
  }
  return parts;
}

}  // namespace kestrodyn::dialect
