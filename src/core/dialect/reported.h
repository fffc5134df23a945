// The error that says "already shown": a statement or extension command that printed its own message returns it,
// so that its dialect's error report shows nothing a second time.
//
//   apple2helpers::PutStr(ent, "FILE NOT FOUND\r\n");
//   return dialect::Reported();       // the dialect's HandleException skips it
#pragma once

#include "base/error.h"

namespace kestrodyn::dialect {

const Error& Reported();
bool IsReported(const Error& err);

}  // namespace kestrodyn::dialect
