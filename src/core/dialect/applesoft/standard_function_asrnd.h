// RND(x): above 0 a new draw in [0, 1), below 0 the generator reseeded with x truncated and then a draw, 0 the last
// number drawn (0 before any). Each object has its own generator, so a sequence after a negative argument repeats
// whatever else draws random numbers in between.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "core/dialect/applesoft/value_function.h"

namespace kestrodyn::applesoft {

class StandardFunctionASRND : public ValueFunction {
 public:
  StandardFunctionASRND();

  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "RND(<number>)"; }

  double Lastval() const { return lastval; }
  void Setlastval(double v) { lastval = v; }

 protected:
  Error Apply(std::span<const dialect::Value> args, dialect::Value& out) override;

 private:
  double lastval = 0;
  std::mt19937_64 engine;
};

}  // namespace kestrodyn::applesoft
