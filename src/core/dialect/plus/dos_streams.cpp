// The steps the stream commands share.
#include "core/dialect/plus/dos_streams.h"

#include "core/dialect/core_function.h"
#include "core/dialect/plus/dos_paths.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Sets up the one named value of the stream commands and runs them in a fixed order: base step,
// expression check, full name, then the command's own work.
void StreamParams(dialect::CoreFunction& fn) {
  fn.Name = "OPEN";
  Named(fn, {{"filename", types::NewToken(types::TokenType::STRING, "")}});
  fn.Stack->Open = true;
}

Error RunStream(dialect::CoreFunction& fn, const types::TokenList& params, const StreamWork& work,
                const std::function<void(interfaces::Interpretable&)>& whenEmpty) {
  // The qualified call bypasses virtual dispatch. An unqualified one would enter the command's
  // override again, and without end if that override calls this function.
  if (Error err = fn.dialect::CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = fn.GetEntity();
  if (!ent || GaveWorkDir(fn, *ent)) return {};
  const std::string name = Value(fn, "filename")->Content;
  if (name.empty()) {
    if (whenEmpty) whenEmpty(*ent);
    return {};
  }
  Result<FilePath> file = FullName(ent->GetWorkDir(), name);
  if (!file.Ok()) return PrintFailure(*ent, file.Err().Text());
  Error err = work(*ent, *file);
  // An error already marked as reported is passed on unprinted, so the user does not see it twice.
  if (err && !dialect::IsReported(err)) return PrintFailure(*ent, err.Text());
  return err;
}

}  // namespace kestrodyn::plus
