// Loading another program through the slot's own LOAD and going on at its first line: @dos.chain and the BASICs'
// Ctrl-D CHAIN.
#pragma once

#include <string>

#include "base/error.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::plus {

// The current dialect's "load" with the name, on a copy of the program at the last position; "FILE NOT FOUND"
// when the dialect has no LOAD.
Error LoadProgram(interfaces::Interpretable& ent, const std::string& name);
// Runs on from the loaded program's lowest line, statement 0; a program without lines ends the run instead.
void ContinueAtFirstLine(interfaces::Interpretable& ent);

}  // namespace kestrodyn::plus
