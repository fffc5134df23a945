// The steps Logo's turtle primitives share.
#include "core/dialect/logo/turtle_steps.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/logo/values.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/vector_buffer.h"
#include "fmt/kfmt.h"
#include "utils/number.h"

namespace kestrodyn::logo {

// Carries turtle primitives from their tokens to the turtle and back. Motion and turns evaluate
// one input, narrow it to a finite float and go through RecordTurtleCommand, which appends to the
// track and then renders. PlaceTurtle instead writes the position directly and records nothing,
// and the reporters read the turtle's fields and push onto the function's stack. All of them reach
// the same turtle through the caller's vector layer.
types::Turtle& TurtleOf(interfaces::Interpretable& caller) { return *apple2helpers::VECTOR(caller).Turtle; }

Result<types::TokenPtr> TurtleInput(interfaces::Interpretable& caller, const types::TokenList& tokens) {
  if (tokens.Size() == 0) return Error("I NEED A VALUE");
  auto [value, err] = caller.GetDialect()->ParseTokensForResult(caller, tokens);
  if (err) return err;
  return value;
}

int64_t TurtleWholeNumber(const types::Token& t) {
  types::Token copy = t;
  return copy.AsInteger();
}

void TurtleGraphicsScreen(interfaces::Interpretable& caller, bool split) {
  apple2helpers::HTab(caller, 1);
  apple2helpers::VTab(caller, 21);
  apple2helpers::ClearToBottom(caller);
  apple2helpers::VectorLayerEnable(caller, true, split);
}

Error RecordTurtleCommand(interfaces::Interpretable& caller, types::TurtleCommandType type, float f, int32_t i,
                          bool graphics, bool report) {
  // Appending comes first, so a refused command neither switches the screen nor renders.
  if (Error err = TurtleOf(caller).AddCommand(type, f, i)) return err;
  if (graphics && !apple2helpers::IsVectorLayerEnabled(caller)) TurtleGraphicsScreen(caller, true);
  Error err = TurtleOf(caller).Render();
  // With report unset a render error is dropped and the caller sees success; nothing here takes
  // the appended command back.
  if (!report || !err) return {};
  kfmt::Println("ERROR:", err.Text());
  return err;
}

Error RecordTurtleAmount(interfaces::Interpretable& caller, const types::TokenList& tokens,
                         types::TurtleCommandType type, const char* refusal, bool report) {
  auto value = TurtleInput(caller, tokens);
  if (!value) return value.Err();
  // Far values overflow the track's 32 bits into infinities, which would poison the position and the vector words.
  const auto amount = static_cast<float>((*value)->AsFloat());
  if (!std::isfinite(amount)) return Error(refusal);
  return RecordTurtleCommand(caller, type, amount, 0, true, report);
}

Error RecordTurtleAngle(interfaces::Interpretable& caller, const types::TokenList& tokens,
                        types::TurtleCommandType type, double types::Turtle::*angle) {
  auto value = TurtleInput(caller, tokens);
  if (!value) return value.Err();
  // The track stores turns, not headings: with the angle at 90, an input of 45 records -45. The
  // difference is taken in double and narrowed afterwards.
  const auto turn = static_cast<float>((*value)->AsFloat() - TurtleOf(caller).*angle);
  if (!std::isfinite(turn)) return Error(kTurtleAngleNaN);
  return RecordTurtleCommand(caller, type, turn, 0, false, false);
}

Error PlaceTurtle(interfaces::Interpretable& caller, const types::TokenList& tokens, size_t coordinates) {
  if (tokens.Size() == 0) return Error("I NEED A VALUE");
  const types::Token& first = *tokens.Content[0];
  // The list pointer is tested before its size is read. Items beyond the count are ignored, so [10
  // 20 30] passes for two coordinates.
  if (!IsList(first) || !first.List || static_cast<size_t>(first.List->Size()) < coordinates)
    return Error("I NEED A LIST OF " + std::to_string(coordinates));
  double at[3] = {0, 0, 0};
  for (size_t k = 0; k < coordinates; k++) {
    at[k] = first.List->Content[k]->AsFloat();
    if (!std::isfinite(at[k])) return Error(kTurtleOutOfBounds);
  }
  // Reached only once each coordinate has proved finite, so a refusal leaves the old position
  // whole. With two coordinates z becomes 0: [10 20] gives {10, 20, 0}.
  TurtleOf(caller).Position = {at[0], at[1], at[2]};
  return {};
}

Error ReportTurtleWord(dialect::CoreFunction& f, const types::TokenList& params, double (*read)(const types::Turtle&)) {
  if (Error err = f.dialect::CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = f.GetEntity();
  if (!ent) return {};
  const double v = read(TurtleOf(*ent));
  // The token carries both the printed text and the double it came from.
  f.Stack->Push(types::NewNumberToken(types::TokenType::WORD, utils::FloatToStr(v), v));
  return {};
}

Error ReportTurtlePosition(dialect::CoreFunction& f, const types::TokenList& params, size_t n) {
  if (Error err = f.dialect::CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = f.GetEntity();
  if (!ent) return {};
  const types::Turtle& t = TurtleOf(*ent);
  std::vector<types::TokenPtr> items;
  for (size_t k = 0; k < n; k++) items.push_back(NumberWord(t.Position[static_cast<int>(k)]));
  f.Stack->Push(NewList(std::move(items)));
  return {};
}

}  // namespace kestrodyn::logo
