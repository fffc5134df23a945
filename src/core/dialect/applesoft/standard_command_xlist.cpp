// XLIST: the coloured listing, the read-only view over it and the hand-over to EDIT.
#include "core/dialect/applesoft/standard_command_xlist.h"

#include <cctype>

#include "core/dialect/applesoft/standard_command_edit.h"
#include "core/editor/view_guard.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "runestring/rune_string.h"
#include "utils/text.h"

namespace kestrodyn::applesoft {

using editor::CoreEdit;
using types::TokenType;

namespace {

// Shows the program as a coloured read-only listing and can go on into EDIT. Code builds a colour
// switch, the character 6 followed by the colour number; TokenListAsString puts these around
// tokens and ListingText does so for the whole program. Execute runs the view with this object as
// its listener. F2 only sets openedit, and Execute queues an EDIT command once the view has ended,
// while the Edit command runs EDIT directly.
std::string Code(int colour) { return std::string{'\x06', static_cast<char>(colour)}; }

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, so a char above 127 must become
  // unsigned first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string StandardCommandXLIST::TokenListAsString(const types::TokenList& tokens) {
  std::string out;
  for (const auto& t : tokens.Content) {
    if (!t) continue;
    if (!out.empty()) out += " ";
    switch (t->Type) {
      case TokenType::STRING: out += Code(14) + "\"" + t->Content + "\"" + Code(5); break;
      case TokenType::INTEGER:
      case TokenType::NUMBER: out += Code(6) + Upper(t->Content) + Code(5); break;
      case TokenType::KEYWORD:
        if (utils::LowerASCII(t->Content) == "rem") {
          // No switch back to colour 5 here, so remark text that follows through the default case
          // keeps the colour of REM.
          out += Code(13) + Upper(t->Content);
        } else {
          out += Code(15) + Upper(t->Content) + Code(5);
        }
        break;
      case TokenType::FUNCTION: out += Code(11) + Upper(t->Content) + Code(5); break;
      case TokenType::LOGIC:
      case TokenType::OPERATOR:
      case TokenType::ASSIGNMENT:
      case TokenType::COMPARITOR:
      case TokenType::DYNAMICKEYWORD: out += Code(15) + Upper(t->Content) + Code(5); break;
      case TokenType::VARIABLE: out += Code(12) + Upper(t->Content) + Code(5); break;
      default: out += t->Content; break;
    }
  }
  return out;
}

std::string StandardCommandXLIST::ListingText(types::Algorithm code) {
  return applesoft::ListingText(std::move(code), Code(5), "  ", " ", TokenListAsString);
}

std::pair<int64_t, Error> StandardCommandXLIST::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const types::TokenList&,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  editor::ViewGuard meta(caller, {.metaOff = true, .monitor = false, .ignoreSpecial = false});
  caller.SetBuffer(runestring::RuneString{});
  const std::string text = ListingText(caller.GetCode());
  {
    // This guard lives only for the inner block, so its screen settings end before the EDIT
    // command is queued below.
    editor::ViewGuard screen(caller, {.metaOff = false, .monitor = true, .ignoreSpecial = true});
    apple2helpers::TEXTMAX(caller);
    edit = editor::NewCoreEdit(caller, "VIEW", text, false, false);
    edit->BarFG = 15;
    edit->BarBG = 6;
    edit->FGColor = 15;
    edit->BGColor = 2;
    edit->Title = "XLIST";
    edit->RegisterCommand(memory::key::CtrlShift('Q'), "Quit", true, EditorExit);
    edit->RegisterCommand(memory::key::CtrlShift('E'), "Edit", true, EditorEdit);
    edit->CursorScrollWindow = true;
    edit->SetEventHandler(this);
    // Cleared before each view, as the command object keeps its fields and an earlier F2 would
    // open EDIT again.
    openedit = false;
    edit->Run();
  }
  if (openedit) caller.SetBuffer(runestring::Cast("edit " + std::to_string(edit->Line + 1) + "\r"));
  return {0, {}};
}

void StandardCommandXLIST::OnEditorBegin(CoreEdit& e) { e.Int->PutStr("\a"); }

void StandardCommandXLIST::OnEditorExit(CoreEdit& e) { apple2helpers::Clearscreen(*e.Int); }

bool StandardCommandXLIST::OnEditorKeypress(CoreEdit& e, int32_t key) {
  if (key == memory::key::Escape) {
    e.Running = false;
    return true;
  }
  if (key == 0xE022) {
    openedit = true;
    e.Running = false;
    return true;
  }
  return false;
}

void EditorEdit(CoreEdit& e) {
  // Stops the view but leaves openedit false, so Execute does not queue a second EDIT.
  e.Running = false;
  interfaces::Interpretable& ent = *e.Int;
  types::TokenList tl;
  tl.Open = true;
  tl.Push(types::NewToken(TokenType::KEYWORD, "edit"));
  tl.Push(types::NewToken(TokenType::NUMBER, std::to_string(e.Line + 1)));
  if (auto dia = ent.GetDialect()) {
    // The direct command gets its own Algorithm object built from the stored program.
    auto code = std::make_shared<types::Algorithm>(ent.GetCode());
    (void)dia->ExecuteDirectCommand(tl, ent, code, ent.GetLPC());
  }
}

}  // namespace kestrodyn::applesoft
