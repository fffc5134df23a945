// @disk.insert: a disk image into, or out of, a drive of the slot's Disk II card.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @disk.insert{drive, path}: ejects drive 0 or 1 and inserts the image at the path unless it is empty; 1 when the drive
// then holds a 16-sector DOS or ProDOS disk, else 0. A host path ("local:") is taken only when it is one of the slot's
// own boot disks.
class PlusDiskIIInsert : public dialect::CoreFunction {
 public:
  PlusDiskIIInsert();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::STRING}; }
  std::string Syntax() { return "Activate{name}"; }
};

}  // namespace kestrodyn::plus
