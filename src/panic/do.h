// The crash guard: runs a function and hands a fault that leaves it to a handler instead of letting it end
// the task.
//
//   panic::Do([&] { RunCore(); }, [&](std::exception_ptr fault) { HandleException(fault); });
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace kestrodyn::panic {

using Handler = std::function<void(std::exception_ptr)>;

// f runs; a fault it raises stops there and goes to h; Do always returns normally. A fault of h itself is
// printed and dropped.
void Do(const std::function<void()>& f, const Handler& h);

// The fault as text: an exception's message, else "unknown fault".
std::string FaultText(const std::exception_ptr& fault);

}  // namespace kestrodyn::panic
