// The rows of the Integer BASIC keyword and function tables, registered by Init in this order with the register
// steps the Applesoft table uses.
#pragma once

#include <span>

#include "core/dialect/applesoft/keyword_table.h"

namespace kestrodyn::appleinteger {

std::span<const applesoft::StatementRow> StatementTable();
std::span<const applesoft::FunctionRow> FunctionTable();

}  // namespace kestrodyn::appleinteger
