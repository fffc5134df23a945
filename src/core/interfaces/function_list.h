// FunctionList: built-in functions or extension commands by name, as registered.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace kestrodyn::interfaces {

class Functioner;

// Functions by name, as registered; keys are exact.
class FunctionList {
 public:
  std::unordered_map<std::string, std::shared_ptr<Functioner>> Content;

  bool ContainsKey(const std::string& name) const { return Content.contains(name); }
  // None when absent.
  std::shared_ptr<Functioner> Get(const std::string& name) const {
    const auto it = Content.find(name);
    return it == Content.end() ? nullptr : it->second;
  }
  void Put(const std::string& name, std::shared_ptr<Functioner> f) { Content[name] = std::move(f); }
};

}  // namespace kestrodyn::interfaces
