// The base of the built-in functions that work on values: the evaluator calls them without tokens.
#pragma once

#include <span>

#include "base/error.h"
#include "core/dialect/core_function.h"
#include "core/dialect/value.h"

namespace kestrodyn::applesoft {

// A built-in function worked out on values. Its token form checks the count of its arguments and hands them over
// as values; a prepared call hands its values straight in, after the same check.
class ValueFunction : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  Error Call(interfaces::Interpretable& ent, std::span<const dialect::Value> args, dialect::Value& out);
  // The same for arguments whose count CheckCount has passed.
  Error CallCounted(interfaces::Interpretable& ent, std::span<const dialect::Value> args, dialect::Value& out) {
    SetEntity(&ent);
    return Apply(args, out);
  }

 protected:
  // The arguments in order, their count checked; a function takes them from the last, as it would pop them.
  virtual Error Apply(std::span<const dialect::Value> args, dialect::Value& out) = 0;
};

}  // namespace kestrodyn::applesoft
