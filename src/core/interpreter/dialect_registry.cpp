// The process-wide table of language constructors.
#include "core/interpreter/dialect_registry.h"

#include <map>
#include <mutex>

namespace kestrodyn::interpreter {
namespace {

// A local static is made at the first call, so a language may register from its own static
// initializer, whatever order those run in.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, DialectConstructor>& Registry() {
  static std::map<std::string, DialectConstructor> r;
  return r;
}

}  // namespace

void RegisterDialect(const std::string& name, DialectConstructor ctor) {
  const std::lock_guard lock(RegistryMutex());
  // Storing no empty constructor means MakeDialect cannot call one, which would throw.
  if (ctor)
    Registry()[name] = std::move(ctor);
  else
    Registry().erase(name);
}

std::shared_ptr<interfaces::Dialecter> MakeDialect(const std::string& name) {
  DialectConstructor ctor;
  {
    // The lock covers the copy alone: the constructor runs after it is released and may use the
    // registry itself without deadlock.
    const std::lock_guard lock(RegistryMutex());
    const auto it = Registry().find(name);
    if (it == Registry().end()) return nullptr;
    ctor = it->second;
  }
  return ctor();
}

std::vector<std::string> DialectNames() {
  const std::lock_guard lock(RegistryMutex());
  std::vector<std::string> names;
  for (const auto& [name, ctor] : Registry()) names.push_back(name);
  return names;
}

}  // namespace kestrodyn::interpreter
