// @db.fetch: a row's fields by the template's names, element by element.
#include "core/dialect/plus/plus_appdbfetch.h"

#include "api/client.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Takes one waiting row from a statement and spreads it over the elements of a target array, in
// the order of the template's names. The array is written through ordinary assignments, one built
// token list per element.
PlusAppDBFetch::PlusAppDBFetch() {
  Name = "appdb.resultcount{stmtid,template,target}";
  MinParams = 3;
  MaxParams = 3;
  Stack->Open = true;
}

Error PlusAppDBFetch::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const int64_t id = Stack->Shift()->AsInteger();
  const std::string layout = Stack->Shift()->Content;
  const std::string target = Stack->Shift()->Content;
  Result<api::DBRow> row = api::CONN()->DBResultFetch(static_cast<int>(id));
  // Leaving here, before the loop, keeps the target's old elements when there is no row.
  if (!row.Ok()) return row.Err();
  int64_t i = 0;
  // The end is tested after the assignment, so an empty template still sets element 1 and gives 1.
  for (size_t from = 0;;) {
    const size_t comma = layout.find(',', from);
    // For "id,name" the comma at 2 gives "id", then from 3 the rest gives "name". Names are not
    // trimmed: "id, name" looks up " name" with its space.
    const std::string field = layout.substr(from, comma == std::string::npos ? comma : comma - from);
    const auto value = row->find(field);
    types::TokenList element;
    element.Push(types::NewToken(types::TokenType::VARIABLE, target));
    element.Push(types::NewToken(types::TokenType::OBRACKET, "("));
    // Counted up before use, so the first element is 1 and i ends as the number of names.
    element.Push(types::NewToken(types::TokenType::NUMBER, std::to_string(++i)));
    element.Push(types::NewToken(types::TokenType::CBRACKET, ")"));
    AssignTokens(*ent, std::move(element),
                 types::NewToken(types::TokenType::STRING, value == row->end() ? std::string() : value->second));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  PushNumber(*this, i);
  return {};
}

}  // namespace kestrodyn::plus
