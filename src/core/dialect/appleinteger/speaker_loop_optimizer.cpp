// Speaker-loop rewriting for Integer BASIC (not built yet: the base's, which rewrites nothing).
#include "core/dialect/appleinteger/dialect_appleinteger.h"

namespace kestrodyn::appleinteger {

void DialectAppleInteger::CheckOptimize(int64_t lno, const std::string& s, types::Algorithm& a) {
  Dialect::CheckOptimize(lno, s, a);
}

}  // namespace kestrodyn::appleinteger
