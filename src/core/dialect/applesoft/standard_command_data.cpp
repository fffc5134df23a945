// DATA and the data position's walk over the stored program.
#include "core/dialect/applesoft/standard_command_data.h"

#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Executing the statement does nothing; its items matter only through the data position, which is
// rewound before a run and found by scanning the stored program for the DATA keyword.
std::pair<int64_t, Error> StandardCommandDATA::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable&, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, {}};
}

void StandardCommandDATA::BeforeRun(interfaces::Interpretable& caller) { RewindData(caller); }

void RewindData(interfaces::Interpretable& caller) {
  *caller.GetDataRef() = NextDataStatement(caller, types::CodeRef{.Line = 0}, true);
}

types::CodeRef NextDataStatement(interfaces::Interpretable& caller, types::CodeRef from, bool inclusive) {
  const types::Algorithm code = caller.GetCode();
  if (from.Line < 0) return types::CodeRef{.Line = -1};
  // Lines are visited in ascending order, and a starting line that does not exist falls through to
  // the next higher one.
  for (auto it = code.C->lower_bound(from.Line); it != code.C->end(); ++it) {
    const bool sameLine = it->first == from.Line;
    for (size_t s = sameLine ? static_cast<size_t>(std::max<int64_t>(from.Statement, 0)) : 0; s < it->second.size();
         ++s) {
      const types::TokenList& st = it->second[s];
      const bool here = sameLine && static_cast<int64_t>(s) == from.Statement;
      for (int t = here ? static_cast<int>(std::max<int64_t>(from.Token, 0)) : 0; t < st.Size(); ++t) {
        // An exclusive search skips just the starting token, so passing the current DATA position
        // moves on to the next one.
        if (here && t == from.Token && !inclusive) continue;
        const auto& tok = st.Content[static_cast<size_t>(t)];
        if (tok && tok->Type == types::TokenType::KEYWORD && dialect::EqualFold(tok->Content, "data"))
          return types::CodeRef{.Line = it->first, .Statement = static_cast<int64_t>(s), .Token = t};
      }
    }
  }
  return types::CodeRef{.Line = -1};
}

}  // namespace kestrodyn::applesoft
