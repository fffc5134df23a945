// Finding an extension command by its dotted name: the family before the last dot, the command after it.
#include "core/interfaces/name_space_function_list.h"

namespace kestrodyn::interfaces {

const FunctionList& NameSpaceFunctionList::Get(const std::string& nameSpace) const {
  static const FunctionList kEmpty;
  const auto it = Content.find(nameSpace);
  return it == Content.end() ? kEmpty : it->second;
}

NameSpaceFunctionList::Found NameSpaceFunctionList::GetFunctionByNameContext(const std::string&,
                                                                             const std::string& n) const {
  const std::size_t dot = n.rfind('.');
  if (dot == std::string::npos) return {nullptr, false, "", Error("UNDEFINED FUNCTION")};
  const std::string nameSpace = n.substr(0, dot), name = n.substr(dot + 1);
  const FunctionList& list = Get(nameSpace);
  return {list.Get(name), list.ContainsKey(name), nameSpace, Error()};
}

}  // namespace kestrodyn::interfaces
