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
  // APPEND and CLOSE of a name whose data file is not open name the file with this extension instead; empty: the
  // data extension always.
  std::string_view sequentialExt;
  // BSAVE adds it to a name that does not end in it; so does BLOAD where it finds no file by type.
  std::string_view binaryExt = ".bin";
  // OPEN, READ, WRITE, APPEND and CLOSE name this file: the name and the extension, always added.
  std::string_view dataExt = ".dat";
  // The BASICs' forms: the line is logged, BRUN and VERIFY are commands, PR# 0 and 3 switch the columns, OPEN
  // takes L and READ and WRITE take R after a comma, BLOAD finds a name under any binary type's extension and
  // loads at the file's own address. Without them BRUN, VERIFY and PR# do nothing, a data file's name is the whole
  // text, and BLOAD reads the name with binaryExt at $4000 unless A says otherwise.
  bool basicForms = true;
  // Option numbers may also carry a sign, and be written 0x and hexadecimal digits; a negative address or
  // length is "RANGE ERROR".
  bool signedHex = false;
};

// Carries out the first of BRUN, BLOAD, VERIFY, BSAVE, RUN, CHAIN, WRITE, READ, APPEND, CLOSE, OPEN and PR# that
// the line begins with (logging it first under the BASICs' forms); any other line does nothing. The error is the
// command's, not yet offered to the program's error trap.
Error RunDOSCommand(interfaces::Interpretable& ent, const std::string& cmd, const DOSRules& rules = {});

}  // namespace kestrodyn::applesoft
