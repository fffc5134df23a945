// A stand-in for a language's "load" in the DOS hook tests: records the path it is given and replaces the program by
// the lines it holds; a path ending in "missing" fails as an unreadable file does.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/command.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/algorithm.h"
#include "core/types/token_list.h"

namespace kestrodyn::dialect::testing {

struct FakeLoad final : dialect::Command {
  explicit FakeLoad(std::string missingError = "FILE NOT FOUND") : missing(std::move(missingError)) {}
  std::string missing;
  std::string path;
  std::vector<std::string> lines;
  std::string Syntax() override { return "LOAD"; }
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    path = tokens.Size() == 1 ? tokens.Content[0]->Content : "";
    if (path.ends_with("missing")) return {0, Error(missing)};
    caller.SetCode(types::Algorithm{});
    for (const auto& l : lines) (void)caller.GetDialect()->Parse(caller, l);
    return {0, {}};
  }
};

}  // namespace kestrodyn::dialect::testing
