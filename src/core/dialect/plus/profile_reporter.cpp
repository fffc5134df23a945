// The profile reporters: a field of the user's profile, or a piece of it.
#include "core/dialect/plus/profile_reporter.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

ProfileReporter::ProfileReporter(Request request, Part part) : request_(request), part_(part) {
  Name = "USER.FIRSTNAME";
  Raw = true;
  Stack->Open = true;
}

Error ProfileReporter::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  auto conn = api::CONN();
  Result<std::string> field = ((*conn).*request_)();
  std::string text = field.Ok() ? *field : std::string();
  if (part_ == Part::First) {
    // Without a blank, find gives npos and substr keeps the whole text; a leading blank gives an
    // empty one.
    text = text.substr(0, text.find(' '));
  } else if (part_ == Part::Last) {
    // The last blank decides: "one two three" gives "three", a trailing blank gives an empty text,
    // and a text without blanks stays whole.
    const size_t blank = text.rfind(' ');
    if (blank != std::string::npos) text = text.substr(blank + 1);
  }
  PushString(*this, std::move(text));
  return {};
}

}  // namespace kestrodyn::plus
