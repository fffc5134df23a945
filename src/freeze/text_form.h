// The YAML text form of the interpreter records a save state carries: keys
// are the field names lower-cased, every field is written, a missing record
// is null. Reading accepts keys in any order, ignores unknown ones and keeps
// the defaults of absent ones; a value of the wrong shape is an error.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "base/error.h"
#include "core/interfaces/call_stack.h"
#include "core/types/algorithm.h"
#include "core/types/code_ref.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::freeze {

void Emit(YAML::Emitter& out, const types::CodeRef* ref);
void Emit(YAML::Emitter& out, const types::Token* tok);
void Emit(YAML::Emitter& out, const types::TokenList* list);
void Emit(YAML::Emitter& out, const types::Algorithm& code);
void Emit(YAML::Emitter& out, const interfaces::CallStack* stack);
// A block sequence of integers 0-255, one per byte.
void EmitBytes(YAML::Emitter& out, std::span<const uint8_t> bytes);

// Each returns none for a null node.
Result<std::shared_ptr<types::CodeRef>> ReadCodeRef(const YAML::Node& n);
Result<types::TokenPtr> ReadToken(const YAML::Node& n);
Result<types::TokenListPtr> ReadTokenList(const YAML::Node& n);
Result<types::Algorithm> ReadAlgorithm(const YAML::Node& n);
Result<std::shared_ptr<interfaces::CallStack>> ReadCallStack(const YAML::Node& n);
Result<std::vector<uint8_t>> ReadBytes(const YAML::Node& n);

}  // namespace kestrodyn::freeze
