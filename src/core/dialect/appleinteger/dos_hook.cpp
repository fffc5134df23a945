// The Integer BASIC DOS command hook: Applesoft's commands, with APPEND and CLOSE naming name.t when name.dat is not
// open.
#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/applesoft/dos_hook.h"

namespace kestrodyn::appleinteger {

Error DialectAppleInteger::ProcessDynamicCommand(interfaces::Interpretable& ent, const std::string& cmd) {
  return applesoft::RunDOSCommand(ent, cmd, {.sequentialExt = ".t"});
}

}  // namespace kestrodyn::appleinteger
