// CommandState: the scratch state of a statement that runs over several interpreter turns (registers of each
// kind, its tokens, its sleep and the state to resume).
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/types/algorithm.h"
#include "core/types/code_ref.h"
#include "core/types/entity_state.h"
#include "core/types/token_list.h"
#include "core/types/token_list_array.h"
#include "runestring/rune_string.h"

namespace kestrodyn::interfaces {

class Commander;

// A command that runs over several interpreter turns, while it is in progress.
struct CommandState {
  std::shared_ptr<Commander> CurrentCommand;
  std::map<std::string, std::any> Data;  // the command's own scratch data
  types::TokenList Params;               // the statement's tokens
  std::shared_ptr<types::Algorithm> Scope;
  types::CodeRef PC;
  int64_t SleepCounter = 0;  // turns left to sleep
  int64_t Step = 0;
  std::array<int64_t, 8> I{};
  std::array<float, 8> F{};
  std::array<int32_t, 8> R{};
  std::array<runestring::RuneString, 8> S;
  std::array<bool, 8> B{};
  std::array<types::TokenList, 8> T;
  std::array<types::TokenListArray, 8> L;
  types::EntitySubState PostSleepState{};  // entered when sleeping ends
};

}  // namespace kestrodyn::interfaces
