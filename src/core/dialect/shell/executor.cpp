// The shell's statement executor: command words with their cost, extension
// commands in braces, user-defined commands, program files run by name in a
// child of their language; and the error report.
#include <chrono>
#include <string>

#include "base/clock.h"
#include "base/panic.h"
#include "core/dialect/reported.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dyna_coder.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/entity_state.h"
#include "core/types/persp_camera_data.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "files/path.h"
#include "fmt/kfmt.h"

namespace kestrodyn::shell {

using dialect::Lower;
using types::EntityState;
using types::NewToken;
using types::TokenList;
using types::TokenType;

namespace {

const Error kSyntaxError("SYNTAX ERROR");

// The camera record the slot's camera-configure cell names, back to its
// defaults, as a freshly started program expects it.
void resetCamera(interfaces::Interpretable& ent) {
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = static_cast<int>(ent.GetMemIndex());
  const int n = mm.GetCameraConfigure(slot);
  // Only records 0 to 7 are reset; with another number in the cell the camera memory stays
  // untouched.
  if (n < 0 || n > 7) return;
  // The address is the slot's base, plus the start of its camera records, plus n whole records: n
  // = 2 skips two records of kWords. The products are taken in 64 bits so that a high slot cannot
  // overflow an int.
  const int64_t g = int64_t{slot} * memory::kSlotWords + memory::cell::GFXCameraRecords +
                    int64_t{types::PerspCameraData::kWords} * n;
  memory::MemoryControlBlock mcb(&mm);
  mcb.Add(mm.BlockRead(g, types::PerspCameraData::kWords), g);
  types::PerspCameraData cam(std::move(mcb));
  cam.ResetALL();
  // Set after ResetALL, so that 16 is the zoom that stands.
  cam.SetZoom(16.0);
}

}  // namespace

// Dispatches on the first token alone. Syntax errors are returned for the caller to deal with,
// while failures of commands, extensions and program files are reported here through
// HandleException and come back as success. An error returned by CallDynaCommand is passed on
// unreported.
Error DialectShell::ExecuteDirectCommand(const TokenList& tl, interfaces::Interpretable& ent,
                                         std::shared_ptr<types::Algorithm> Scope,
                                         std::shared_ptr<types::CodeRef> LPC) {
  ent.SetPrompt("$");
  if (dialect::NetBracketCount(tl) != 0) return kSyntaxError;
  if (tl.Size() == 0) return {};
  const types::TokenPtr first = tl.Content[0];
  const TokenList rest = tl.SubList(1, tl.Size());
  const types::CodeRef pos = LPC ? *LPC : types::CodeRef{};

  switch (first->Type) {
    case TokenType::NUMBER:
    case TokenType::INTEGER:
      return {};
    case TokenType::KEYWORD: {
      // A command word cannot be assigned to: cat = 5 is refused before the command is looked up.
      if (rest.Size() > 0 && rest.Content[0]->Type == TokenType::ASSIGNMENT) return kSyntaxError;
      auto cmd = Commands.Get(Lower(first->Content));
      if (!cmd) return {};
      // Reported here once, which also stops a running script.
      if (auto [n, err] = cmd->Execute(nullptr, ent, rest, Scope, pos); err) HandleException(ent, err);
      // The wait for the command's cost follows a failed command too.
      ent.Wait(CommandWait(CostOf(*cmd)));
      return {};
    }
    case TokenType::DYNAMICKEYWORD:
      // A Panic from a dynamic command ends here as a reported error instead of unwinding through
      // the caller.
      try {
        return CallDynaCommand(ent, Lower(first->Content), rest);
      } catch (const Panic& p) {
        HandleException(ent, Error(p.what()));
      }
      return {};
    case TokenType::PLUSFUNCTION:
      return callExtension(ent, *first, rest);
    case TokenType::VARIABLE:
    case TokenType::STRING:
      return runFile(ent, *first, rest);
    default:
      return kSyntaxError;
  }
}

// The statement form of an extension call. Each failure is reported on the spot and the returned
// Error is empty, so the caller has nothing left to report.
Error DialectShell::callExtension(interfaces::Interpretable& ent, const types::Token& first, const TokenList& rest) {
  const auto found = PlusFunctions.GetFunctionByNameContext(CurrentNameSpace, Lower(first.Content));
  if (!found.Ok || !found.Function) {
    HandleException(ent, found.Err ? found.Err : Error("unknown function: " + first.Content));
    return {};
  }
  // The namespace changes before the brace and the arguments are checked, so it stays changed even
  // if the call then fails.
  CurrentNameSpace = found.NameSpace;
  // The lexer joined the opening brace to the name, so only the closing one is left to check and
  // strip: dos.cp{a,b} arrives with rest a , b } and inner becomes a , b.
  if (rest.Size() == 0 || rest.Content.back()->Content != "}") {
    HandleException(ent, kSyntaxError);
    return {};
  }
  const TokenList inner = rest.SubList(0, rest.Size() - 1);
  TokenList args;
  args.Open = true;
  if (found.Function->GetRaw()) {
    args.Content = inner.Content;
  } else {
    for (const auto& piece : ent.SplitOnTokenWithBrackets(inner, *NewToken(TokenType::SEPARATOR, ","))) {
      auto [v, err] = ParseTokensForResult(ent, piece);
      // A bad argument stops the call rather than run it on an empty value.
      if (err) {
        HandleException(ent, err);
        return {};
      }
      args.Push(v);
    }
  }
  found.Function->SetEntity(&ent);
  // The evaluator sets this to true for a call inside an expression; a statement must set it to
  // false on the same function object.
  found.Function->SetQuery(false);
  if (Error err = found.Function->FunctionExecute(args)) HandleException(ent, err);
  return {};
}

Error DialectShell::runFile(interfaces::Interpretable& ent, const types::Token& word, const TokenList& args) {
  std::string dir = ent.GetWorkDir();
  std::string name = word.Content;
  // A word with a slash brings its own folder; a plain word, or a path that comes out as ".", uses
  // the work folder.
  if (name.find('/') != std::string::npos) {
    dir = files::GetPath(name);
    if (dir == ".") dir = ent.GetWorkDir();
    name = files::GetFilename(name);
  }
  kfmt::Printf("Shell looking up command: %s\n", name);
  const std::string lower = Lower(name);
  auto layer = files::Layer();
  // The order of GetTypeCode decides between files of the same name: the first extension that
  // exists is run and the rest are not tried.
  for (const files::FileMeta& meta : files::GetTypeCode()) {
    kfmt::Printf("Trying ext %s for %s\n", meta.Ext, name);
    if (!layer->ExistsViaProvider(dir, lower + "." + meta.Ext)) continue;
    auto params = std::make_shared<TokenList>(args);
    params->Open = true;
    // The program path has no extension, and a slash is added only if the folder lacks one: games
    // and games/ both give games/chess.
    const std::string program = (dir.ends_with('/') ? dir : dir + "/") + lower;
    auto child = ent.NewChildWithParamsAndTask(lower, meta.Dialect, params, program);
    if (!child) return {};
    // A file that ran EXIT as it loaded (a Logo file's last line) has left the shell already, which keeps the slot.
    if (!child->GetParent()) return {};
    ent.SetChild(child);
    child->Run(false);
    // Once Run returns, the child's graphics, text mode and camera are put back, so the program's
    // display settings do not linger in the slot.
    apple2helpers::HGRClear(*child);
    apple2helpers::TextMode(*child);
    apple2helpers::GetClock().Sleep(std::chrono::milliseconds(50));
    resetCamera(*child);
    return {};
  }
  HandleException(ent, Error("Unrecognised command: " + lower));
  return {};
}

// An error already marked as reported is dropped, so one that passes through several handlers is
// shown once. In states other than the three tested below, no message is printed, only line breaks
// and the beep.
void DialectShell::HandleException(interfaces::Interpretable& ent, const Error& err) {
  if (dialect::IsReported(err)) return;
  // The user's data file takes what the program prints, never the report of its failure.
  const apple2helpers::ScreenOnly screen;
  apple2helpers::NLIN(ent);
  const std::string& message = err.Text();
  const EntityState state = ent.GetState();
  if (state == EntityState::RUNNING || state == EntityState::RUNNING_INTERACTIVE || state == EntityState::STOPPED) {
    // When HandleError returns true, the message and the Halt are both skipped; the line break and
    // beep below still follow.
    if (!ent.HandleError()) {
      std::string line = "error: " + message;
      if (state == EntityState::RUNNING) {
        auto pc = ent.GetPC();
        if (pc && pc->Line != 0) line += " AT LINE " + std::to_string(pc->Line);
      }
      ent.PutStr(line);
      (void)ent.Halt();
    }
  }
  ent.PutStr("\r\n");
  apple2helpers::Beep(ent);
}

}  // namespace kestrodyn::shell
