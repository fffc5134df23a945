// Running one Applesoft statement and reporting an error the Applesoft way, over a dialect's tables.
//
//   Error err = applesoft::ExecuteDirect(dialect, tokens, interpreter, program, position);
//   if (err) applesoft::ReportError(dialect, interpreter, err);   // "?SYNTAX ERROR AT LINE 20", red flash, beep
//
// An error a statement meets while it runs is shown at once; ExecuteDirect then returns Reported(), so a statement
// that ran it nested stops too, and ReportError shows that marker no second time. Errors of the statement's form
// are returned for the caller to report.
#pragma once

#include <cstdint>
#include <memory>

#include "base/error.h"
#include "core/dialect/reported.h"
#include "core/types/algorithm.h"
#include "core/types/code_ref.h"
#include "core/types/token_list.h"

namespace kestrodyn::dialect {
class Dialect;
}
namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

class DialectApplesoft;

using dialect::IsReported;
using dialect::Reported;

// The two bytes at $4E and $4F that every statement sets to new random values, from the slot's own generator.
void SetRandomBytes(dialect::Dialect& d, interfaces::Interpretable& ent);
// The slot's generator restarted: the same seed gives the same bytes afterwards.
void SeedRandomBytes(int slot, uint64_t seed);

Error ExecuteDirect(dialect::Dialect& d, const types::TokenList& tl, interfaces::Interpretable& ent,
                    std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC);
// A statement made from part of another (an IF's branch), run as ExecuteDirectCommand runs a statement, at the
// position of the statement it is part of.
Error RunPart(DialectApplesoft& d, const types::TokenList& part, interfaces::Interpretable& ent,
              const std::shared_ptr<types::Algorithm>& Scope, const types::CodeRef& position);

void ReportError(interfaces::Interpretable& ent, const Error& err);

}  // namespace kestrodyn::applesoft
