// The Applesoft keyword and function tables, in registration order, with the rows and register steps of
// core/dialect/keyword_rows.h; the dialect's extension commands come from the plus key table.
#pragma once

#include <span>

#include "core/dialect/keyword_rows.h"

namespace kestrodyn::applesoft {

std::span<const dialect::StatementRow> StatementTable();
std::span<const dialect::FunctionRow> FunctionTable();

}  // namespace kestrodyn::applesoft
