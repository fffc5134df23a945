// The YAML text form of the interpreter records a save state carries: keys
// are the field names lower-cased, every field is written, a missing record
// is null. Reading accepts keys in any order, ignores unknown ones and keeps
// the defaults of absent ones; a value of the wrong shape is an error.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "base/error.h"
#include "core/interfaces/call_stack.h"
#include "core/types/algorithm.h"
#include "core/types/code_ref.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "core/types/workspace.h"

namespace kestrodyn::freeze {

void Emit(YAML::Emitter& out, const types::CodeRef* ref);
void Emit(YAML::Emitter& out, const types::Token* tok);
void Emit(YAML::Emitter& out, const types::TokenList* list);
void Emit(YAML::Emitter& out, const types::Algorithm& code);
void Emit(YAML::Emitter& out, const interfaces::CallStack* stack);
void Emit(YAML::Emitter& out, const types::Workspace* ws);
// A block sequence of integers 0-255, one per byte.
void EmitBytes(YAML::Emitter& out, std::span<const uint8_t> bytes);

// The one document of a save state. An alias is refused before anything is built: no state is written with one,
// and each would stand for a whole subtree again, so a few bytes could ask for more nodes than memory holds.
Result<YAML::Node> LoadDocument(std::string_view text);

// Each returns none for a null node.
Result<std::shared_ptr<types::CodeRef>> ReadCodeRef(const YAML::Node& n);
Result<types::TokenPtr> ReadToken(const YAML::Node& n);
Result<types::TokenListPtr> ReadTokenList(const YAML::Node& n);
Result<types::Algorithm> ReadAlgorithm(const YAML::Node& n);
Result<std::shared_ptr<interfaces::CallStack>> ReadCallStack(const YAML::Node& n);
Result<std::vector<uint8_t>> ReadBytes(const YAML::Node& n);
// Its turtle's track is no longer than a turtle keeps, and every number in it is finite.
Result<std::shared_ptr<types::Workspace>> ReadWorkspace(const YAML::Node& n);

// The scalar field key of a map: absent or null leaves out as it is; a value that is no T is "save state: bad " + key.
template <typename T>
Error Scalar(const YAML::Node& n, const char* key, T& out) {
  const YAML::Node v = n[key];
  if (!v || v.IsNull()) return {};
  try {
    if (v.IsScalar()) {
      out = v.as<T>();
      return {};
    }
  } catch (const YAML::Exception&) {
  }
  return Error(std::string("save state: bad ") + key);
}

}  // namespace kestrodyn::freeze
