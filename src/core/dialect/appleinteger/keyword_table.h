// The rows of the Integer BASIC keyword and function tables, registered by Init in this order with the dialects'
// register steps.
#pragma once

#include <span>

#include "core/dialect/keyword_rows.h"

namespace kestrodyn::appleinteger {

std::span<const dialect::StatementRow> StatementTable();
std::span<const dialect::FunctionRow> FunctionTable();

}  // namespace kestrodyn::appleinteger
