// The program-image rewrite that LOAD and the other writers of the stored program share.
#include "core/dialect/applesoft/standard_command_load.h"

#include "core/dialect/applesoft/program_image.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

void fixMemoryPtrs(interfaces::Interpretable& ent) {
  auto dialect = ent.GetDialect();
  if (!dialect) return;
  fixMemoryPtrs(ent, dialect->GetMemoryRepresentation(ent.GetCode()));
}

void fixMemoryPtrs(interfaces::Interpretable& ent, const std::vector<uint64_t>& image) {
  const int64_t end = WriteProgramImage(ent, image);
  ent.SetMemory(int64_t{105}, static_cast<uint64_t>(end & 0xFF));
  ent.SetMemory(int64_t{106}, static_cast<uint64_t>(end >> 8));
  ent.SetMemory(int64_t{115}, 0);
  ent.SetMemory(int64_t{116}, 150);
  if (auto dialect = ent.GetDialect()) dialect->InitVarmap(ent, ent.GetLocal());
}

}  // namespace kestrodyn::applesoft
