// REM and the labels and pragmas its comments name.
#include "core/dialect/applesoft/standard_command_rem.h"

#include <set>

#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "fmt/kfmt.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandREM::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable&, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, {}};
}

void StandardCommandREM::BeforeRun(interfaces::Interpretable& caller) {
  kfmt::Printf("REM.BeforeRun() being called\n");
  // Labels are rebuilt from nothing, so one whose comment was deleted does not survive into the
  // next run.
  caller.ClearLabels();
  std::set<std::string> named;
  const types::Algorithm code = caller.GetCode();
  // Lines in ascending order, so the lowest line keeps a label that several name.
  for (const auto& [number, line] : *code.C) {
    for (const types::TokenList& st : line) {
      const auto keyword = st.Get(0), comment = st.Get(1);
      if (!keyword || !comment || keyword->Type != types::TokenType::KEYWORD ||
          !dialect::EqualFold(keyword->Content, "rem") || comment->Content.empty())
        continue;
      // The text is not empty here, which substr(1) and text[0] rely on.
      const std::string& text = comment->Content;
      // The name is what lies between the marker and the first blank, in lower case: "!Start here"
      // gives "start".
      const std::string word = dialect::Lower(text.substr(1, text.find(' ') == std::string::npos
                                                                 ? std::string::npos
                                                                 : text.find(' ') - 1));
      if (text[0] == '!') {
        if (!named.insert(word).second) continue;
        caller.SetLabel(word, number);
        kfmt::Printf("Setup label [%s] at line %d...\n", word, number);
      } else if (text[0] == '#') {
        caller.SetPragma(word);
      }
    }
  }
}

}  // namespace kestrodyn::applesoft
