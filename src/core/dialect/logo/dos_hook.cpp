// Logo's Ctrl-D commands: the BASICs' hook with Logo's file names (binary name.s, data name.d, the whole text a
// data file's name), no BRUN, VERIFY or PR# effect, no log line, and numbers that may be signed or written 0x.
// RUN and CHAIN go through the dialect's own "load".
#include "core/dialect/applesoft/dos_hook.h"
#include "core/dialect/logo/dialect_logo.h"

namespace kestrodyn::logo {

namespace {

constexpr applesoft::DOSRules kLogoDOSRules{
    .sequentialExt = {}, .binaryExt = ".s", .dataExt = ".d", .basicForms = false, .signedHex = true};

}  // namespace

Error DialectLogo::ProcessDynamicCommand(interfaces::Interpretable& ent, const std::string& cmd) {
  return applesoft::RunDOSCommand(ent, cmd, kLogoDOSRules);
}

}  // namespace kestrodyn::logo
