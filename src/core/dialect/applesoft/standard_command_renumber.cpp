// RENUMBER, and the start and step it shares with REORGANIZE.
#include "core/dialect/applesoft/standard_command_renumber.h"

#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

using types::TokenType;

namespace {

// Gives the program new line numbers, and supplies the argument reading and the installing step
// that REORGANIZE shares. ReadNumbering turns the arguments into a checked start and step, Fits
// tests them against the number of lines, the dialect builds the renumbered program and
// InstallProgram puts it in place. The tests come before the installing, so a refused request
// leaves the program as it was.
bool IsNumber(const types::TokenPtr& t) { return t && (t->Type == TokenType::NUMBER || t->Type == TokenType::INTEGER); }

}  // namespace

// With start 1000 and step 10, (63999 - 1000) / 10 is 6299, so up to 6300 lines fit. Dividing
// instead of multiplying avoids overflow.
bool Numbering::Fits(int64_t lines) const { return lines < 2 || lines - 1 <= (kMaxLineNumber - start) / step; }

Result<Numbering> ReadNumbering(interfaces::Interpretable& caller, const types::TokenList& tokens) {
  std::vector<types::TokenPtr> values;
  for (const auto& part : caller.SplitOnTokenWithBrackets(tokens, *types::NewToken(TokenType::SEPARATOR, ","))) {
    // Arguments after the second are not evaluated.
    if (values.size() == 2) break;
    if (part.Size() == 0) {
      // The null holds the place of a missing value, so ",5" keeps the default start and sets the
      // step to 5.
      values.push_back(nullptr);
      continue;
    }
    auto [value, err] = caller.GetDialect()->ParseTokensForResult(caller, part);
    if (err) return err;
    values.push_back(value);
  }
  Numbering n;
  if (!values.empty() && IsNumber(values[0])) n.start = values[0]->AsInteger();
  if (values.size() > 1 && IsNumber(values[1])) n.step = values[1]->AsInteger();
  // Line numbers never pass 63999; a step of 0 would give every line one number, a negative one reverse them.
  if (n.start < 0 || n.start > kMaxLineNumber || n.step < 1 || n.step > kMaxLineNumber)
    return Error(kIllegalQuantity);
  return n;
}

Error InstallProgram(interfaces::Interpretable& caller, const types::Algorithm& code) {
  // The code is set first because the image writer is given only the caller. Its error does not
  // bring the earlier program back.
  caller.SetCode(code);
  return WriteProgramImageOf(caller);
}

std::pair<int64_t, Error> StandardCommandRENUMBER::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                           interfaces::Interpretable& caller,
                                                           const types::TokenList& tokens,
                                                           std::shared_ptr<types::Algorithm>, types::CodeRef) {
  const types::Algorithm code = caller.GetCode();
  auto n = ReadNumbering(caller, tokens);
  if (!n) return {0, n.Err()};
  if (!n->Fits(code.Size())) return {0, Error(kIllegalQuantity)};
  return {0, InstallProgram(caller, caller.GetDialect()->Renumber(code, n->start, n->step))};
}

}  // namespace kestrodyn::applesoft
