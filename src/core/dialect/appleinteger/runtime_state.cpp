// The Integer BASIC run-time state in memory and the save-state hooks (not built yet: the base's hooks).
#include "core/dialect/appleinteger/dialect_appleinteger.h"

namespace kestrodyn::appleinteger {

void DialectAppleInteger::UpdateRuntimeState(interfaces::Interpretable& ent) { Dialect::UpdateRuntimeState(ent); }
void DialectAppleInteger::PreFreeze(interfaces::Interpretable& ent) { Dialect::PreFreeze(ent); }
void DialectAppleInteger::PostThaw(interfaces::Interpretable& ent) { Dialect::PostThaw(ent); }
void DialectAppleInteger::ThawVideoConfig(interfaces::Interpretable& ent) { Dialect::ThawVideoConfig(ent); }
void DialectAppleInteger::DumpState(interfaces::Interpretable&) {}

}  // namespace kestrodyn::appleinteger
