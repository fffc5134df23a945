// FEEDBACK: the argument read as EDIT reads it, then the feedback editor.
#include "core/dialect/applesoft/standard_command_feedback.h"

#include "core/dialect/applesoft/standard_command_edit.h"
#include "core/dialect/token_classes.h"
#include "core/editor/core_edit.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "fmt/kfmt.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

namespace {

// The work directory and the name as one path, lower-cased.
std::string FeedbackPath(std::string dir, const std::string& name) {
  const size_t first = dir.find_first_not_of('/');
  // An empty or all-slash directory becomes empty. Otherwise the outer slashes go: "//work/dir/"
  // becomes "work/dir", and with the name "NOTE.T" the path is "work/dir/note.t".
  dir = first == std::string::npos ? "" : dir.substr(first, dir.find_last_not_of('/') - first + 1);
  // A name that starts with a slash is taken as a full path and the directory is ignored.
  return dialect::Lower(!dir.empty() && !name.starts_with('/') ? dir + "/" + name : name);
}

}  // namespace

std::pair<int64_t, Error> StandardCommandFEEDBACK::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                           interfaces::Interpretable& caller,
                                                           const types::TokenList& tokens,
                                                           std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // This member outlives the call, so it is reset lest a name from an earlier run still count.
  textMode = false;
  int64_t row = 0;
  if (tokens.Size() > 0) {
    std::string joined;
    // The tokens are joined without separators, so a name split into several tokens becomes one
    // text again.
    for (const types::TokenPtr& t : tokens.Content) joined += t->Content;
    types::TokenList arg;
    arg.Open = true;
    // "12" goes in as a NUMBER. A text that reads as 0, "0" itself included, goes in as a STRING.
    arg.Push(types::NewToken(utils::StrToInt(joined) != 0 ? types::TokenType::NUMBER : types::TokenType::STRING,
                             joined));
    auto [result, err] = caller.GetDialect()->ParseTokensForResult(caller, arg);
    if (result && result->IsNumeric()) {
      row = result->AsInteger();
    } else {
      // A result that is not numeric is taken as a name; with no result at all, the joined text
      // serves instead.
      textMode = true;
      textFile = FeedbackPath(caller.GetWorkDir(), result ? result->Content : joined);
      kfmt::Println("filename =", textFile);
    }
  }
  return {0, RunFeedback(caller, row, [](editor::CoreEdit& e) {
            e.RegisterCommand(memory::key::CtrlShift('H'), "KeyHelp", true, ShowKeymap);
          })};
}

}  // namespace kestrodyn::applesoft
