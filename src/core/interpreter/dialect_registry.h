// The languages an interpreter can switch to, by name; each language registers its constructor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrodyn::interfaces {
class Dialecter;
}

namespace kestrodyn::interpreter {

using DialectConstructor = std::function<std::shared_ptr<interfaces::Dialecter>()>;

// Replaces an earlier constructor of the name; an empty constructor removes it.
void RegisterDialect(const std::string& name, DialectConstructor ctor);
// A fresh dialect of the name, or none when no language has that name.
std::shared_ptr<interfaces::Dialecter> MakeDialect(const std::string& name);
// The names registered, in byte order.
std::vector<std::string> DialectNames();

}  // namespace kestrodyn::interpreter
