// Panic: the exception thrown for a programming error, caught only where the program recovers from one.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrodyn {

// A programming error. Only the places that are meant to recover from one
// (slot executors, the back end, command dispatch) catch it.
class Panic : public std::runtime_error {
 public:
  explicit Panic(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace kestrodyn
