// The rows of Logo's primitive table by area, each area's rows kept beside its types. Init registers every area's
// rows; no word is in two areas, so the order has no effect.
#pragma once

#include <span>

#include "core/dialect/keyword_rows.h"

namespace kestrodyn::logo {

// Turtle motion, pen, screen modes and turtle reporters (turtle_rows.cpp).
std::span<const dialect::StatementRow> TurtleCommandRows();
std::span<const dialect::FunctionRow> TurtleFunctionRows();
// Camera, tone and wait; keyboard reading; data files and the transcript (device_rows.cpp).
std::span<const dialect::StatementRow> DeviceCommandRows();
std::span<const dialect::FunctionRow> DeviceFunctionRows();
// Control, procedures and names (control_rows.cpp).
std::span<const dialect::StatementRow> ControlCommandRows();
std::span<const dialect::FunctionRow> ControlFunctionRows();
// Printing, words and lists, predicates, characters and arithmetic (value_rows.cpp).
std::span<const dialect::StatementRow> ValueCommandRows();
std::span<const dialect::FunctionRow> ValueFunctionRows();
// Property lists, workspace files and the procedure editor (workspace_rows.cpp).
std::span<const dialect::StatementRow> WorkspaceCommandRows();
std::span<const dialect::FunctionRow> WorkspaceFunctionRows();

}  // namespace kestrodyn::logo
