// @db.connect: the DCA request with the program's checksum.
#include "core/dialect/plus/plus_appdbconnect.h"

#include "api/client.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Opens a database connection for the running program, identified by its code checksum, and gives
// the handle both to the named variable and as the result.
PlusAppDBConnect::PlusAppDBConnect() {
  Name = "appdb.connect{dbname}";
  Named(*this, {{"dbname", types::NewToken(types::TokenType::STRING, "")},
                {"varname", types::NewToken(types::TokenType::VARIABLE, "")}});
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusAppDBConnect::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // An expression gets the same -1 as a failed connection, and nothing is sent.
  if (Query) {
    PushNumber(*this, -1);
    return {};
  }
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const std::string db = Value(*this, "dbname")->Content;
  const std::string variable = Value(*this, "varname")->Content;
  // Both names are checked before the request, so a missing variable name cannot leave a
  // connection open with its handle stored nowhere.
  if (db.empty()) return Error("No appname");
  if (variable.empty()) return Error("Needs varname");
  const int handle = std::get<0>(api::CONN()->AppDatabaseConnect("DCA", db, ent->GetCode().Checksum()));
  // A failed connection also stores -1 and returns no error, so the program has to test the
  // handle.
  AssignVariable(*ent, variable, types::NewToken(types::TokenType::NUMBER, std::to_string(handle)));
  PushNumber(*this, handle);
  return {};
}

}  // namespace kestrodyn::plus
