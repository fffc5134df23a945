// CAT and CATALOG: the file catalog opened in the work directory, kept by each keyword's object between calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::editor {
class FileCatalog;
}

namespace kestrodyn::applesoft {

class StandardCommandCAT : public dialect::Command {
 public:
  StandardCommandCAT();
  ~StandardCommandCAT() override;
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "XCAT"; }

  // The work directory a new panel starts in: doubled slashes made single when it ends in two.
  static std::string CleanPath(std::string path);

  int64_t lastindex = 0;
  std::unique_ptr<editor::FileCatalog> filepanel;
};

}  // namespace kestrodyn::applesoft
