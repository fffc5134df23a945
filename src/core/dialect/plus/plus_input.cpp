// @system.nbi: the input field, its keys and the assignment on Return.
#include "core/dialect/plus/plus_input.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

namespace {

constexpr int kKeyboard = 0xC000;
constexpr int kStrobe = 0xC010;
constexpr char32_t kCursorMark = 127;

}  // namespace

PlusInput::PlusInput() {
  Name = "INPUT";
  Named(*this, {{"prompt", types::NewToken(types::TokenType::STRING, "?")},
                {"var", types::NewToken(types::TokenType::STRING, "")},
                {"max", types::NewToken(types::TokenType::NUMBER, "10")}});
  Stack->Open = true;
}

Error PlusInput::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (ent && !Query) {
    Prompt = Value(*this, "prompt")->Content;
    if (!InProgress) {
      std::tie(cx, cy) = apple2helpers::GetRealCursorPos(*ent);
      InProgress = true;
      // Named as var=A$, the variable's own token arrives unevaluated, so its text is the name.
      CVar = Value(*this, "var")->Content;
      Content = {};
      maxwidth = Value(*this, "max")->AsInteger();
    } else {
      const auto [ox, oy] = apple2helpers::GetRealCursorPos(*ent);
      if (TakeKey(*ent)) {
        Assign(*ent);
        InProgress = false;
        apple2helpers::PutStr(*ent, "\r\n");
      }
      Redraw(*ent);
      apple2helpers::SetRealCursorPos(*ent, ox, oy);
      SlotWait(*ent, 100);
    }
  }
  PushString(*this, "");
  return {};
}

bool PlusInput::TakeKey(interfaces::Interpretable& ent) {
  const uint64_t v = ent.GetMemory(kKeyboard);
  if (!(v & 0x80)) return false;
  const auto code = static_cast<char32_t>(v & 0xFF7F);
  ent.SetMemory(kStrobe, 0);
  switch (code) {
    case 8:
      if (Content.Length() > 0) Content.Runes.pop_back();
      return false;
    case 13: return true;
    case 3: return false;
    default: Content.Runes.push_back(code); return false;
  }
}

void PlusInput::Assign(interfaces::Interpretable& ent) {
  // No name, no variable: Applesoft's assignment would read the last character of an empty name.
  if (CVar.empty()) return;
  types::TokenList tl;
  tl.Open = true;
  tl.Push(types::NewToken(types::TokenType::VARIABLE, CVar));
  tl.Push(types::NewToken(types::TokenType::ASSIGNMENT, "="));
  tl.Push(types::NewToken(types::TokenType::STRING, Content.String()));
  // A name the dialect refuses ends the input all the same.
  if (auto d = ent.GetDialect())
    (void)d->ExecuteDirectCommand(tl, ent, std::make_shared<types::Algorithm>(ent.GetCode()), ent.GetPC());
}

void PlusInput::Redraw(interfaces::Interpretable& ent) {
  apple2helpers::SetRealCursorPos(ent, cx, cy);
  apple2helpers::PutStr(ent, Prompt);
  apple2helpers::ClearToBottom(ent);
  // Typed keys are shown, never acted on: through the character output a Ctrl-D would start a DOS command at
  // every redraw. A negative max shows none of them.
  const int64_t shown = std::min<int64_t>(std::max<int64_t>(maxwidth, 0), Content.Length());
  for (int i = Content.Length() - static_cast<int>(shown); i < Content.Length(); i++)
    apple2helpers::Put(ent, Content.Runes[static_cast<size_t>(i)]);
  apple2helpers::Put(ent, kCursorMark);
}

}  // namespace kestrodyn::plus
