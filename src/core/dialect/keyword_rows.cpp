// The register steps of the keyword tables: each row's object made, set up from the row and added to the dialect.
#include "core/dialect/keyword_rows.h"

#include <string>
#include <utility>

namespace kestrodyn::dialect {

// Turns tables of plain rows into keyword objects that a dialect can run. Each row's maker gives a
// fresh object, the row's settings go onto it, and it is then moved into the dialect under a
// string copied from the row. The move comes last because the local pointer is empty after it.
void RegisterStatements(Dialect& d, std::span<const StatementRow> rows) {
  for (const StatementRow& row : rows) {
    auto command = row.make();
    command->NoTokens = (row.flags & kNoTokens) != 0;
    command->ImmediateMode = (row.flags & kImmediateMode) != 0;
    command->UseStates = (row.flags & kUseStates) != 0;
    d.AddCommand(std::string(row.key), std::move(command));
  }
}

void RegisterFunctions(Dialect& d, std::span<const FunctionRow> rows) {
  // The lambda calls row.make unchecked, so a row that comes this way must have a maker.
  RegisterFunctions(d, rows, [](const FunctionRow& row) { return row.make(); });
}

void RegisterFunctions(Dialect& d, std::span<const FunctionRow> rows, const FunctionRowMaker& make) {
  for (const FunctionRow& row : rows) {
    auto function = make(row);
    // Must come before the first write through the pointer, since a maker may hand back null.
    if (!function) continue;
    function->Name = std::string(row.name);
    function->Stack->Open = true;
    function->MinParams = row.minParams;
    function->MaxParams = row.maxParams;
    d.AddFunction(std::string(row.key), std::move(function));
  }
}

void RegisterExtensions(Dialect& d, std::span<const ExtensionRow> rows) {
  for (const ExtensionRow& row : rows) {
    auto function = row.make();
    // Without this test an unlabelled row would overwrite the maker's own limits with the row
    // defaults of -1.
    if (!row.label.empty()) {
      function->Name = std::string(row.label);
      function->Stack->Open = true;
      function->MinParams = row.minParams;
      function->MaxParams = row.maxParams;
      function->Raw = row.raw;
      function->Hidden = row.hidden;
    }
    d.AddPlusFunction(std::string(row.family), std::string(row.name), std::move(function));
  }
}

}  // namespace kestrodyn::dialect
