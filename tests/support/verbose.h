// The print wrapper as with -verbose while one lives: for tests of the diagnostics that option shows.
#pragma once

#include "fmt/kfmt.h"

namespace kestrodyn::testing {

class Verbose {
 public:
  Verbose() : was_(kfmt::SILENT.exchange(false)) {}
  ~Verbose() { kfmt::SILENT.store(was_); }
  Verbose(const Verbose&) = delete;
  Verbose& operator=(const Verbose&) = delete;

 private:
  bool was_;
};

}  // namespace kestrodyn::testing
