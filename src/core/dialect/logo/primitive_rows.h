// The rows of Logo's primitive table by area, each area's rows kept beside its types. Init registers every area's
// rows; no word is in two areas, so the order has no effect.
#pragma once

#include <span>

#include "core/dialect/applesoft/keyword_table.h"

namespace kestrodyn::logo {

// Turtle motion, pen, screen modes and turtle reporters (turtle_rows.cpp).
std::span<const applesoft::StatementRow> TurtleCommandRows();
std::span<const applesoft::FunctionRow> TurtleFunctionRows();
// Camera, tone and wait; keyboard reading; data files and the transcript (device_rows.cpp).
std::span<const applesoft::StatementRow> DeviceCommandRows();
std::span<const applesoft::FunctionRow> DeviceFunctionRows();
// Control, procedures and names (control_rows.cpp).
std::span<const applesoft::StatementRow> ControlCommandRows();
std::span<const applesoft::FunctionRow> ControlFunctionRows();
// Printing, words and lists, predicates, characters and arithmetic (value_rows.cpp).
std::span<const applesoft::StatementRow> ValueCommandRows();
std::span<const applesoft::FunctionRow> ValueFunctionRows();
// Property lists, workspace files and the procedure editor (workspace_rows.cpp).
std::span<const applesoft::StatementRow> WorkspaceCommandRows();
std::span<const applesoft::FunctionRow> WorkspaceFunctionRows();

}  // namespace kestrodyn::logo
