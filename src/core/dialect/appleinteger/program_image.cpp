// The Integer BASIC program image in memory (not built yet: the base's image).
#include "core/dialect/appleinteger/dialect_appleinteger.h"

namespace kestrodyn::appleinteger {

std::vector<uint64_t> DialectAppleInteger::NTokenize(const types::TokenList& tl) const {
  return Dialect::NTokenize(tl);
}

types::TokenListPtr DialectAppleInteger::UnNTokenize(std::span<const uint64_t> values) {
  return Dialect::UnNTokenize(values);
}

std::vector<uint64_t> DialectAppleInteger::GetMemoryRepresentation(const types::Algorithm& a) {
  return Dialect::GetMemoryRepresentation(a);
}

types::Algorithm DialectAppleInteger::ParseMemoryRepresentation(const std::vector<uint64_t>& data) {
  return Dialect::ParseMemoryRepresentation(data);
}

void DialectAppleInteger::InitVarmap(interfaces::Interpretable& ent, std::shared_ptr<types::VarManager> vm) {
  Dialect::InitVarmap(ent, std::move(vm));
}

}  // namespace kestrodyn::appleinteger
