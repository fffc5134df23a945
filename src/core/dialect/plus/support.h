// What the extension commands share: their result tokens, the interpreter of a slot by number, work for another
// slot's task, and waits on the slot's task that the slot's interrupt or restart request ends early.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "core/types/token.h"

namespace kestrodyn::dialect {
class CoreFunction;
}
namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::plus {

inline const char* const kInvalidSlot = "invalid slot";

// Makes fn a named-parameter command with these names and defaults, in position order.
void Named(dialect::CoreFunction& fn, std::initializer_list<std::pair<const char*, types::TokenPtr>> params);
// A named value of the last call; an empty token when there is none (as in expression form).
types::TokenPtr Value(dialect::CoreFunction& fn, const std::string& name);

void PushNumber(dialect::CoreFunction& fn, int64_t n);
void PushString(dialect::CoreFunction& fn, std::string text);

// v saturated to the range of int.
int ClampInt(int64_t v);

// A switch's text: "1" on, "0" off, anything else (also "TRUE") neither.
std::optional<bool> OnOff(std::string_view text);

// The calling interpreter's slot, 0 to 9.
int SlotOf(interfaces::Interpretable& ent);

// The interpreter of slot 0 to 9; "invalid slot" for any other number and for a slot without one.
Result<std::shared_ptr<interfaces::Interpretable>> SlotInterpreter(interfaces::Interpretable& ent, int64_t slot);

// Runs work with the slot's interpreter: at once for the own slot or a slot without a task of its own, else on
// that slot's task at its next turn.
void OnSlot(interfaces::Interpretable& ent, int slot, std::function<void(interfaces::Interpretable&)> work);

// Whether the slot is asked to leave what it waits for: its interrupt (catalog key) or restart request.
bool WaitEnded(memory::MemoryMap& mm, int slot);

// Sleeps ms milliseconds on the injected clock in slices; false when a request of the slot ended it first, or with
// breakEnds a break key waiting in its key buffer.
bool SlotWait(interfaces::Interpretable& ent, int64_t ms, bool breakEnds = false);

// A wait a program sets (a pause, a tone's length): as SlotWait, and while the interpreter takes breaks a break
// key ends it too and then stops the program as the statement loop does, with the language's break message.
// True when the whole time passed.
bool ProgramWait(interfaces::Interpretable& ent, int64_t ms);

}  // namespace kestrodyn::plus
