// Registration of commands, functions and extension commands in the base.
#include "core/dialect/dialect.h"

#include "core/dialect/token_classes.h"

namespace kestrodyn::dialect {

void Dialect::AddCommand(const std::string& keyword, std::shared_ptr<interfaces::Commander> command) {
  Commands.Put(Lower(keyword), std::move(command));
}

void Dialect::AddFunction(const std::string& name, std::shared_ptr<interfaces::Functioner> function) {
  Functions.Put(Lower(name), std::move(function));
}

void Dialect::AddPlusFunction(const std::string& family, const std::string& name,
                              std::shared_ptr<interfaces::Functioner> function) {
  PlusFunctions.Content[family].Put(Lower(name), function);
  ShadowPlusFunctions.Put(family + "." + name, std::move(function));
}

}  // namespace kestrodyn::dialect
