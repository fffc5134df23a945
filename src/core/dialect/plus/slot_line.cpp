// A line for a slot: handed over on another slot's task, or run at once inside the statement of the own slot.
#include "core/dialect/plus/slot_line.h"

#include "core/dialect/dialect.h"
#include "core/dialect/list_text.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

namespace {
const char* const kProgramRunning = "CAN'T CHANGE A RUNNING PROGRAM";
}  // namespace

SlotLine::SlotLine(bool resume) : resume_(resume) {
  Name = "Activate";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error SlotLine::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t slot = Stack->Shift()->AsInteger();
  const types::TokenPtr given = Stack->Shift();
  // A Logo word holds no blank, so a Logo program gives a line as a list: its text is the line, as PRINT writes
  // it, and no longer than a word may be.
  std::string line;
  if (given->Type == types::TokenType::LIST) {
    Result<std::string> text = dialect::ListText(*given, dialect::kMaxStringLength);
    if (!text) return text.Err();
    line = std::move(*text);
  } else {
    line = given->Content;
  }
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (auto target = SlotInterpreter(*ent, slot); !target.Ok()) return target.Err();
  // The own slot is running this statement: the line runs inside it, and the program goes on after it. A
  // program line cannot be stored under a running program: storing clears the variables it runs on.
  if (slot == SlotOf(*ent)) {
    const size_t first = line.find_first_not_of(' ');
    if (ent->IsRunning() && first != std::string::npos && line[first] >= '0' && line[first] <= '9')
      return Error(kProgramRunning);
    if (Error err = ent->ParseInStatement(line)) return err;
    PushNumber(*this, 1);
    return {};
  }
  OnSlot(*ent, static_cast<int>(slot), [line = std::move(line), resume = resume_](interfaces::Interpretable& t) {
    if (resume) t.ResumeTheWorld();
    t.SetDisabled(false);
    t.Parse(line);
  });
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
