// The crash guard.
#include "panic/do.h"

#include "fmt/kfmt.h"

namespace kestrodyn::panic {

// Runs f and, once its try block has ended, hands a caught fault to the handler inside a second
// one, so a throw from the handler is turned into text by FaultText and printed; an empty handler
// drops the fault.
void Do(const std::function<void()>& f, const Handler& h) {
  std::exception_ptr fault;
  try {
    f();
    return;
  } catch (...) {
    fault = std::current_exception();
  }
  try {
    if (h) h(fault);
  } catch (...) {
    kfmt::RPrintln("The crash handler failed:", FaultText(std::current_exception()));
  }
}

std::string FaultText(const std::exception_ptr& fault) {
  if (!fault) return "unknown fault";
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown fault";
}

}  // namespace kestrodyn::panic
