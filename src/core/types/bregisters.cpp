// NewBRegisters: a copy of a register bank over a new open buffer of the same tokens, compare flags cleared.
#include "core/types/bregisters.h"

#include "base/panic.h"

namespace kestrodyn::types {

BRegisters NewBRegisters(const BRegisters& o) {
  if (!o.Buffer) throw Panic("registers without a buffer");
  BRegisters r = o;
  r.Buffer = std::make_shared<TokenList>(o.Buffer->SubList(0, o.Buffer->Size()));
  r.COMP = CompareFlags{};
  return r;
}

}  // namespace kestrodyn::types
