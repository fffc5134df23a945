// The DOS command hook's commands, shared by both BASICs: the lines a program prints after Ctrl-D carried out on
// the file layer's volumes and open-file buffers, the slot's memory and the interpreter.
//
//   Error err = RunDOSCommand(ent, "BSAVE PIC,A$2000,L$2000");   // pic.bin in the work folder
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

struct DOSRules {
  // APPEND and CLOSE of a name whose .dat file is not open name the file with this extension instead; empty: .dat
  // always.
  std::string_view sequentialExt;
};

// Logs the line, then carries out the first of BRUN, BLOAD, VERIFY, BSAVE, RUN, CHAIN, WRITE, READ, APPEND, CLOSE,
// OPEN and PR# that it begins with; any other line does nothing. The error is the command's, not yet offered to
// the program's error trap.
Error RunDOSCommand(interfaces::Interpretable& ent, const std::string& cmd, const DOSRules& rules = {});

}  // namespace kestrodyn::applesoft
