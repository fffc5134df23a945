// NameSpaceFunctionList: the extension commands by family ("audio" holds "tone{"), found by dotted name.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "base/error.h"
#include "core/interfaces/function_list.h"

namespace kestrodyn::interfaces {

// Extension commands by family ("audio" holds "tone{").
class NameSpaceFunctionList {
 public:
  struct Found {
    std::shared_ptr<Functioner> Function;
    bool Ok = false;
    std::string NameSpace;
    Error Err;
  };

  std::unordered_map<std::string, FunctionList> Content;

  bool ContainsKey(const std::string& nameSpace) const { return Content.contains(nameSpace); }
  // An empty list when absent.
  const FunctionList& Get(const std::string& nameSpace) const;

  // n is the family and the name joined by "."; the family may itself hold
  // dots ("a.b.c" is c of a.b). A name without a dot is "UNDEFINED FUNCTION".
  // ns is not used.
  Found GetFunctionByNameContext(const std::string& ns, const std::string& n) const;
};

}  // namespace kestrodyn::interfaces
