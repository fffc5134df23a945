// InfernalMessage: a message one interpreter sends to another through the producer.
#pragma once

#include <string>

namespace kestrodyn::interfaces {

// A message between interpreters.
struct InfernalMessage {
  std::string Kind;
  std::string Content;
  std::string Sender;
};

}  // namespace kestrodyn::interfaces
