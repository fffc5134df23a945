// The steps Logo's turtle primitives share: the caller's turtle, the one evaluated input, the graphics screen, and
// recording a command on the track and redrawing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/error.h"
#include "core/dialect/core_function.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "core/types/turtle.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::logo {

inline constexpr const char* kTurtleOutOfBounds = "TURTLE OUT OF BOUNDS";
inline constexpr const char* kTurtleAngleNaN = "TURTLE ANGLE NOT A NUMBER";

// The turtle of the caller's vector layer.
types::Turtle& TurtleOf(interfaces::Interpretable& caller);

// The statement's tokens evaluated as one value: "I NEED A VALUE" when there are none, else the evaluator's error.
Result<types::TokenPtr> TurtleInput(interfaces::Interpretable& caller, const types::TokenList& tokens);

// The floor of a value's number, read from a copy: the value may be a list item or a program's literal, which stay
// as they are.
int64_t TurtleWholeNumber(const types::Token& t);

// The cursor to column 1 of text row 21, the text window cleared from there down, the vector layer on, with the
// text in the bottom four lines (split) or hidden.
void TurtleGraphicsScreen(interfaces::Interpretable& caller, bool split);

// Appends {type, f, i} to the track (the track's cap refuses it), turns the graphics screen on when graphics is set
// and the vector layer is off, and renders. A render error is printed after "ERROR: " and returned only when
// report is set.
Error RecordTurtleCommand(interfaces::Interpretable& caller, types::TurtleCommandType type, float f, int32_t i,
                          bool graphics, bool report);

// FD, BK and the turns: one value, narrowed to 32 bits, refused with refusal when that is not a finite number;
// recorded with the graphics switch.
Error RecordTurtleAmount(interfaces::Interpretable& caller, const types::TokenList& tokens,
                         types::TurtleCommandType type, const char* refusal, bool report);

// SETHEADING, SETPITCH and SETROLL: the turn of the given type that takes the angle from where the last render left
// it to the value, so that the next render and the reporters agree on it.
Error RecordTurtleAngle(interfaces::Interpretable& caller, const types::TokenList& tokens,
                        types::TurtleCommandType type, double types::Turtle::*angle);

// SETPOS and SETPOS3: the position from the first 2 or 3 items of an unevaluated list, until the next render.
Error PlaceTurtle(interfaces::Interpretable& caller, const types::TokenList& tokens, size_t coordinates);

// The reporters: after the base's count check, one word, or a list of the position's first n coordinates.
Error ReportTurtleWord(dialect::CoreFunction& f, const types::TokenList& params, double (*read)(const types::Turtle&));
Error ReportTurtlePosition(dialect::CoreFunction& f, const types::TokenList& params, size_t n);

}  // namespace kestrodyn::logo
