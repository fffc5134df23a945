// CommandList: a dialect's statements by keyword, as it registers them.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace kestrodyn::interfaces {

class Commander;

// Statements by keyword, as the dialect registers it; keys are exact.
class CommandList {
 public:
  std::unordered_map<std::string, std::shared_ptr<Commander>> Content;

  bool ContainsKey(const std::string& keyword) const { return Content.contains(keyword); }
  // None when absent.
  std::shared_ptr<Commander> Get(const std::string& keyword) const {
    const auto it = Content.find(keyword);
    return it == Content.end() ? nullptr : it->second;
  }
  void Put(const std::string& keyword, std::shared_ptr<Commander> c) { Content[keyword] = std::move(c); }
};

}  // namespace kestrodyn::interfaces
