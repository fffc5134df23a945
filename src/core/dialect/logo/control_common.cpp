// The steps Logo's control and procedure primitives share.
#include "core/dialect/logo/control_common.h"

#include "core/dialect/dialect.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/token_list.h"

namespace kestrodyn::logo {

// Gives Logo's control primitives their common steps: reading a token as a count, finding a list
// argument, evaluating inputs, running a list and collecting names. Evaluation goes through the
// dialect that DialectNow returns, while a list is run by the one from GetDialect. The throw to
// the top level travels as an ordinary Error, told from real ones by comparing it with one shared
// marker.
int64_t CountOf(const types::Token& t) {
  // Only emptiness matters for a quoted word, so a quoted 0 still counts as 1.
  if (t.Type == types::TokenType::STRING) return t.Content.empty() ? 0 : 1;
  if (t.Content.empty()) return 0;
  // Flooring goes downwards: 2.7 gives 2 and -2.5 gives -3.
  return dialect::FlooredInt64(t.Parsed());
}

int FirstListAt(std::span<const types::TokenPtr> tokens, size_t from) {
  for (size_t i = from; i < tokens.size(); i++)
    if (tokens[i] && tokens[i]->Type == types::TokenType::LIST) return static_cast<int>(i);
  return -1;
}

std::pair<types::TokenPtr, Error> Evaluate(interfaces::Interpretable& ent, std::span<const types::TokenPtr> tokens) {
  return ent.DialectNow()->ParseSpanForResult(ent, tokens);
}

Error RunList(interfaces::Interpretable& ent, const types::Token& list, std::shared_ptr<types::Algorithm> scope) {
  if (!list.List) return {};
  return ent.GetDialect()->ExecuteDirectCommand(*list.List, ent, std::move(scope), ent.GetLPC());
}

std::vector<std::string> NamesOf(const types::Token& value) {
  std::vector<std::string> names;
  if (value.Type != types::TokenType::LIST) {
    // A single word is kept even when empty, whereas empty list elements are dropped below.
    names.push_back(dialect::Lower(value.Content));
    return names;
  }
  if (value.List)
    for (const types::TokenPtr& t : value.List->Content)
      if (t && !t->Content.empty()) names.push_back(dialect::Lower(t->Content));
  return names;
}

const Error& ThrownToTop() {
  // No message text starts with a control character.
  static const Error marker("\x02toplevel");
  return marker;
}

bool IsThrownToTop(const Error& err) { return err == ThrownToTop(); }

}  // namespace kestrodyn::logo
