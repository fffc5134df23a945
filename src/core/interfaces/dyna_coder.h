// DynaCoder: the interface of a user-defined command or function made from program text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/types/algorithm.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {

class Dialecter;
class Interpretable;

// A user-defined command or function made from program text.
class DynaCoder {
 public:
  virtual ~DynaCoder() = default;

  virtual std::shared_ptr<types::Algorithm> GetCode() = 0;
  virtual std::shared_ptr<Dialecter> GetDialect() = 0;
  virtual std::pair<std::string, types::TokenList> GetFunctionSpec() = 0;
  virtual int64_t GetParamCount() = 0;
  virtual std::vector<std::string> GetRawCode() = 0;
  virtual bool HasParams() = 0;
  virtual void Init() = 0;
  virtual bool IsHidden() = 0;
  virtual Error Parse(const std::string& text) = 0;
  virtual void SeedParams(const types::TokenList& values, Interpretable& ent) = 0;
  virtual void SeedParamsData(const types::TokenList& values, Interpretable& ent) = 0;
  virtual void SetDialect(std::shared_ptr<Dialecter> dia) = 0;
  virtual void SetHidden(bool hidden) = 0;
};

}  // namespace kestrodyn::interfaces
