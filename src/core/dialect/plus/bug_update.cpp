// A fetched report, commented (and closed) and sent back.
#include "core/dialect/plus/bug_update.h"

#include "api/client.h"
#include "core/dialect/plus/report_model.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Fetches a report by its id, applies the change fixed at construction together with the user's
// comment, and sends the record back. The constructor sets up the named values with their
// defaults, 0 and empty text, which FunctionExecute reads after the base step has succeeded.
BugUpdate::BugUpdate(ReportChange change) : change_(change) {
  Name = "bug.close";
  Named(*this, {{"id", types::NewToken(types::TokenType::NUMBER, "0")},
                {"comment", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error BugUpdate::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  // Pushed before the checks, so each early return below still leaves the result.
  PushNumber(*this, 1);
  // A query, or a call without an entity, ends here before anything is fetched or sent.
  if (Query || !ent) return {};
  const int64_t id = Value(*this, "id")->AsInteger();
  const std::string comment = Value(*this, "comment")->Content;
  std::optional<filerecord::BugReport> report = FetchReport(*ent, id);
  if (!report) return {};
  if (comment.empty()) {
    ent->PutStr("You can't close a bug without a comment.");
    return {};
  }
  ChangeReport(*report, change_, api::CONN()->Username(), ReportNow(), comment);
  (void)SendReport(*ent, *report);
  return {};
}

}  // namespace kestrodyn::plus
