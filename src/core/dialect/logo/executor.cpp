// The Logo line executor: a token list cut into statements (statement_split.h), each run or, while a procedure is
// being defined, captured; procedure definition and the error report.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect/dyna_code.h"
#include "core/dialect/extension_command.h"
#include "core/dialect/logo/control_common.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/evaluator_state.h"
#include "core/dialect/logo/statement_split.h"
#include "core/dialect/reported.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "core/types/loop_stack.h"
#include "core/types/prepared_form.h"
#include "core/types/token_list_array.h"

namespace kestrodyn::logo {

namespace {

using interfaces::Interpretable;
using types::EntityState;
using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

const Error kSyntaxError("SYNTAX ERROR");

Error dontKnow(const Token& t) { return Error("I DON'T KNOW HOW TO " + dialect::Upper(t.Content)); }

bool isWord(const Token& t, std::string_view word) {
  return t.Type == TokenType::KEYWORD && dialect::EqualFold(t.Content, word);
}

bool tooDeep(const TokenList& tl) {
  for (const TokenPtr& t : tl.Content)
    if (t->Type == kTooDeepTokenType) return true;
  return false;
}

// Whether a line that started running has been stopped since.
bool haltedSince(Interpretable& ent, bool running) {
  const EntityState s = ent.GetState();
  return running && s != EntityState::RUNNING && s != EntityState::RUNNING_INTERACTIVE;
}

// Shows the error once and hands back the marker that it has been shown.
Error shown(DialectLogo& d, Interpretable& ent, const Error& err) {
  d.HandleException(ent, err);
  return dialect::Reported();
}

void appendLogoText(std::string& out, const TokenList& tokens, bool namesInCapitals) {
  // A blank only once this list's own text has begun: a first token without text puts none before the second.
  const size_t start = out.size();
  for (const TokenPtr& t : tokens.Content) {
    if (out.size() > start) out += ' ';
    switch (t->Type) {
      case TokenType::STRING:
        out += '"';
        out += t->Content;
        break;
      case TokenType::KEYWORD:
      case TokenType::FUNCTION: out += dialect::Upper(t->Content); break;
      case TokenType::DYNAMICKEYWORD: out += namesInCapitals ? dialect::Upper(t->Content) : t->Content; break;
      case TokenType::LIST:
        out += '[';
        if (t->List) appendLogoText(out, *t->List, namesInCapitals);
        out += ']';
        break;
      default: out += t->Content;
    }
  }
}

// Whether the tokens, lists included, hold the word as a token of the type.
bool holdsWord(const TokenList& tl, TokenType type, std::string_view word) {
  for (const TokenPtr& t : tl.Content) {
    if (t->Type == type && dialect::EqualFold(t->Content, word)) return true;
    if (t->Type == TokenType::LIST && t->List && holdsWord(*t->List, type, word)) return true;
  }
  return false;
}

bool codeHolds(const dialect::DynaCode& item, TokenType type, std::string_view word) {
  for (const auto& [number, line] : *item.Code->C)
    for (const types::Statement& st : line)
      if (holdsWord(st, type, word)) return true;
  return false;
}

// What a statement's tokens alone decide, found once and used while the tokens and the dialect's tables stay as
// they were: a single statement whose brackets pair up, holding no list too deep, whose first word is the name of
// a primitive command.
class ReadyStatement final : public types::PreparedForm {
 public:
  ReadyStatement(const TokenList& made, uint64_t maker, std::shared_ptr<interfaces::Commander> command)
      : PreparedForm(made, maker), Command(std::move(command)), Inputs(made.SubList(1, made.Size())) {}
  const std::shared_ptr<interfaces::Commander> Command;
  // The tokens after the command word, as the command is given them each time.
  const TokenList Inputs;
};

// The statement's kept form, made now when its tokens have that shape; none when they have not.
const ReadyStatement* readyStatement(DialectLogo& d, const TokenList& tl) {
  const uint64_t maker = d.Maker.Get();
  if (tl.Prepared && tl.Prepared->Fits(tl, maker)) return static_cast<const ReadyStatement*>(tl.Prepared.get());
  if (tl.Size() == 0 || tl.Content[0]->Type != TokenType::KEYWORD || isWord(*tl.Content[0], "to") ||
      !OneLogoStatement(d, tl) || tooDeep(tl) || dialect::NetBracketCount(tl) != 0)
    return nullptr;
  auto command = d.Commands.Get(dialect::Lower(tl.Content[0]->Content));
  if (!command) return nullptr;
  auto form = std::make_shared<ReadyStatement>(tl, maker, std::move(command));
  const ReadyStatement* ready = form.get();
  tl.Prepared = std::move(form);
  return ready;
}

// The statements of a line after statement si, as one list for the pending buffer.
types::TokenListPtr lineAfter(std::span<const TokenList> statements, size_t si) {
  auto rest = std::make_shared<TokenList>();
  rest->Open = true;
  for (size_t k = si + 1; k < statements.size(); k++)
    rest->Content.insert(rest->Content.end(), statements[k].Content.begin(), statements[k].Content.end());
  return rest;
}

// "TO " + the name as defined + its inputs, then the stored lines: the body and END; no lines for no procedure.
std::vector<std::string> procedureDef(const dialect::DynaMap& table, const std::string& name) {
  auto it = table.find(dialect::Lower(name));
  if (it == table.end() || !it->second) return {};
  auto item = std::dynamic_pointer_cast<dialect::DynaCode>(it->second);
  if (!item) return {};
  std::string head = "TO " + item->Name;
  for (const TokenPtr& p : item->Params.Content)
    if (p->Type == TokenType::VARIABLE) head += " " + p->Content;
  std::vector<std::string> out{head};
  out.insert(out.end(), item->RawCode.begin(), item->RawCode.end());
  return out;
}

}  // namespace

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); i++) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

std::string LogoText(const TokenList& tokens) {
  std::string out;
  appendLogoText(out, tokens, true);
  return out;
}

std::string ImageText(const TokenList& tokens) {
  std::string out;
  appendLogoText(out, tokens, false);
  return out;
}

void DialectLogo::StartProc(const std::string& name, const std::vector<std::string>& params, const std::string& code) {
  DefineMode = true;
  DefineName = name;
  DefineParams = params;
  DefineProcedure = code;
}

void DialectLogo::DefineProc(const std::string& name, const std::vector<std::string>& params,
                             const std::string& code) {
  // Parsed by this dialect's reader when it is held by a shared pointer, else by the bare base.
  std::shared_ptr<interfaces::Dialecter> self = weak_from_this().lock();
  auto item = dialect::NewDynaCodeWithRootDiaS(name, self ? self : BaseView(), code, true);
  item->Params = TokenList();
  item->Params.Open = true;
  for (const std::string& p : params) item->Params.Push(NewToken(TokenType::VARIABLE, p));
  const std::string key = dialect::Lower(name);
  // A body that outputs only from a list it runs (if :a > :b [output :a]) is a reporter too.
  if (!codeHolds(*item, TokenType::KEYWORD, "output")) {
    AddDynaCommand(key, item);
    return;
  }
  AddDynaFunction(key, item);
  // Until now the name was a word that named nothing, in the reporter's own body and in procedures defined before
  // it: their lines are read again, so that the word reads as this reporter there. A command of the same name
  // keeps the word.
  if (DynaCommands.contains(key)) return;
  for (dialect::DynaMap* table : {&DynaCommands, &DynaFunctions}) {
    for (auto& [procName, coder] : *table) {
      auto proc = std::dynamic_pointer_cast<dialect::DynaCode>(coder);
      // A word that named nothing when it was read.
      if (!proc || !codeHolds(*proc, TokenType::DYNAMICKEYWORD, key)) continue;
      std::shared_ptr<interfaces::Dialecter> reader = proc->GetDialect();
      proc->Code = dialect::NewDynaCodeWithRootDiaS(proc->Name, reader ? reader : BaseView(),
                                                    JoinedLines(proc->RawCode), true)
                       ->Code;
    }
  }
}

std::vector<std::string> DialectLogo::GetDynamicCommandDef(const std::string& name) {
  return procedureDef(DynaCommands, name);
}

std::vector<std::string> DialectLogo::GetReporterDef(const std::string& name) {
  return procedureDef(DynaFunctions, name);
}

std::vector<std::string> DialectLogo::GetPublicReporters() {
  std::vector<std::string> names;
  for (const auto& [name, item] : DynaFunctions)
    if (item && !item->IsHidden()) names.push_back(dialect::Upper(name));
  return names;
}

void DialectLogo::HandleException(Interpretable& ent, const Error& err) {
  if (dialect::IsReported(err) || IsThrownToTop(err)) return;
  apple2helpers::NLIN(ent);
  const EntityState state = ent.GetState();
  const bool reportable =
      state == EntityState::RUNNING || state == EntityState::RUNNING_INTERACTIVE || state == EntityState::STOPPED;
  if (reportable && !ent.HandleError()) {
    apple2helpers::PutStr(ent, dialect::Upper(err.Text()));
    (void)ent.Halt();
  }
  apple2helpers::Beep(ent);
  apple2helpers::PutStr(ent, "\r\n");
}

bool DialectLogo::PrepareStatement(const TokenList& statement) {
  return !DefineMode && readyStatement(*this, statement) != nullptr;
}

Error DialectLogo::ExecuteDirectCommand(const TokenList& tl, Interpretable& ent,
                                        std::shared_ptr<types::Algorithm> Scope,
                                        std::shared_ptr<types::CodeRef> LPC) {
  const ReadyStatement* ready = DefineMode ? nullptr : readyStatement(*this, tl);
  if (!ready) {
    if (tooDeep(tl)) return Error("LIST TOO DEEP");
    if (dialect::NetBracketCount(tl) != 0) return kSyntaxError;
  }
  // A NEXT that goes round the innermost loop turns silent tracing off again when it is done, on every path.
  struct Unsilence {
    Interpretable* ent = nullptr;
    ~Unsilence() {
      if (ent) ent->SetSilent(false);
    }
  } unsilence;
  if (ent.IsDebug() && ent.IsRunning()) {
    auto loops = ent.GetLoopStack();
    auto pc = ent.GetPC();
    const types::LoopState* inner = loops && loops->Size() > 0 ? loops->At(loops->Size() - 1) : nullptr;
    if (tl.Size() > 0 && tl.Content[0]->Content == "next" && inner && pc && inner->Entry.Line == pc->Line &&
        inner->Entry.Statement == pc->Statement)
      unsilence.ent = &ent;
    ent.Log("DO", ent.TokenListAsString(tl));
  }
  if (Trace && ent.GetState() == EntityState::RUNNING)
    PutStr(ent, "#" + std::to_string(LPC ? LPC->Line : 0) + " ");

  // A line of one statement, a repeated command's usual form, is run as it stands, not split into copies.
  types::TokenListArray split;
  std::span<const TokenList> statements(&tl, 1);
  if (ready || (tl.Size() > 0 && isWord(*tl.Content[0], "to"))) {
    // A ready statement is one already, and TO takes the whole line.
  } else if (DefineMode || !OneLogoStatement(*this, tl)) {
    split = SplitLogoStatements(*this, tl, DefineMode);
    statements = split;
  }

  // A ready statement's inputs were cut out when it was prepared; the others' are cut into a list kept for the
  // depth.
  struct Inputs {
    DialectLogo& d;
    TokenList* list = nullptr;
    ~Inputs() {
      if (!list) return;
      list->Content.clear();
      d.CommandDepth--;
    }
  } inputs{*this};
  if (!ready) {
    if (CommandDepth == CommandInputs.size()) CommandInputs.push_back(std::make_unique<TokenList>());
    inputs.list = CommandInputs[CommandDepth++].get();
    inputs.list->Open = true;
  }
  const TokenList& cl = ready ? ready->Inputs : *inputs.list;

  const types::CodeRef position = LPC ? *LPC : types::CodeRef{};
  const EntityState began = ent.GetState();
  const bool running = began == EntityState::RUNNING || began == EntityState::RUNNING_INTERACTIVE;
  for (size_t si = 0; si < statements.size(); si++) {
    const TokenList& st = statements[si];
    if (st.Size() == 0) continue;
    const TokenPtr& tok = st.Content[0];
    if (!ready) inputs.list->Content.assign(st.Content.begin() + 1, st.Content.end());

    if (DefineMode) {
      if (!DefineProcedure.empty()) DefineProcedure += "\r\n";
      DefineProcedure += LogoText(st);
      if (isWord(*tok, "end")) {
        DefineMode = false;
        DefineProc(DefineName, DefineParams, DefineProcedure);
        PutStr(ent, "DEFINED " + dialect::Upper(DefineName) + "\r\n");
        ent.SetPrompt("?");
        return {};
      }
      continue;
    }

    switch (tok->Type) {
      case TokenType::NUMBER:
      case TokenType::INTEGER: continue;
      case TokenType::KEYWORD: {
        if (cl.Size() > 0 && cl.Content[0]->Type == TokenType::ASSIGNMENT) return kSyntaxError;
        // A ready statement is the line's only one.
        std::shared_ptr<interfaces::Commander> found;
        interfaces::Commander* cmd =
            ready ? ready->Command.get() : (found = Commands.Get(dialect::Lower(tok->Content))).get();
        if (!cmd) return dontKnow(*tok);
        const bool more = si + 1 < statements.size();
        const interfaces::TimePoint waitBefore = more ? ent.GetWaitUntil() : interfaces::TimePoint{};
        auto [n, err] = cmd->Execute(nullptr, ent, cl, more ? Scope : std::move(Scope), position);
        // A reporter it needed was left by a throw to the top level: the statement is dropped, the line goes on.
        if (err && IsThrownToTop(err)) continue;
        if (err) {
          // A reporter's body that failed has shown its error and halted the run, whose frames went with their
          // pending commands: each level of a runaway recursion would announce the same emptying again.
          if (!(dialect::IsReported(err) && haltedSince(ent, running))) ent.BufferEmpty();
          return err;
        }
        // A command that set a wait (WAIT) holds back the rest of the line: it waits in the pending buffer, which
        // the executor starts no statement of before the wait is over.
        if (more && ent.GetWaitUntil() > waitBefore && ent.IsWaiting()) {
          ent.BufferCommands(lineAfter(statements, si), 1);
          return {};
        }
        ent.Wait(dialect::CostWait(CostOf(*cmd), Throttle));
        break;
      }
      case TokenType::DYNAMICKEYWORD: {
        // The rest of the line waits in the caller's pending buffer and runs once the procedure has returned.
        Error err = CallProcedure(ent, *tok, cl, lineAfter(statements, si));
        if (IsThrownToTop(err)) continue;
        if (err) return err;
        return {};
      }
      case TokenType::PLUSFUNCTION:
        if (Error err = RunExtensionCommand(ent, *tok, cl)) return err;
        break;
      default: return dontKnow(*tok);
    }
    // A statement that stopped the run (Ctrl-C in a line input) ends the line with it.
    if (running && ent.GetState() == EntityState::STOPPED) {
      ent.BufferEmpty();
      return {};
    }
  }
  static const std::string kDefining(">"), kReady("?");
  ent.SetPrompt(DefineMode ? kDefining : kReady);
  return {};
}

Error DialectLogo::CallProcedure(Interpretable& ent, const Token& tok, const TokenList& cl,
                                 const types::TokenListPtr& rest) {
  auto it = DynaCommands.find(dialect::Lower(tok.Content));
  if (it == DynaCommands.end() || !it->second) return dontKnow(tok);
  interfaces::DynaCoder& proc = *it->second;
  auto code = proc.GetCode();
  int64_t start = -1;
  if (Error err = CallStart(ent, code, start)) return err;
  auto stack = ent.GetStack();
  const int depth = stack ? stack->Size() : 0;

  std::vector<TokenPtr> values;
  if (auto [v, err] = EvaluateAt(ent, cl.Content, 0, &values); err) return err;
  auto item = std::dynamic_pointer_cast<dialect::DynaCode>(it->second);
  const TokenList noParams;
  const TokenList& params = item ? item->Params : noParams;
  if (static_cast<int>(values.size()) < params.Size())
    return Error("NOT ENOUGH INPUTS TO " + dialect::Upper(tok.Content));

  // Only a running program or line can call: elsewhere nothing runs, and the rest of the line is not kept.
  const EntityState state = ent.GetState();
  if (state != EntityState::RUNNING && state != EntityState::RUNNING_INTERACTIVE) return {};
  if (rest && rest->Size() > 0) ent.BufferCommands(rest, 1);
  TokenList args;
  args.Open = true;
  args.Content = values;
  ent.Call(types::CodeRef{.Line = start}, code, ent.GetState(), false, CallPrefix(ent, dialect::Lower(tok.Content)),
           args, proc.GetDialect());
  if (!stack || stack->Size() <= depth) return {};
  BindInputs(ent, proc, values);
  return {};
}

Error DialectLogo::RunExtensionCommand(Interpretable& ent, const Token& tok, const TokenList& cl) {
  Error err = dialect::RunExtensionCommand(*this, tok, cl, ent, [&](const TokenList& part) {
    return EvaluateAt(ent, part.Content, 0);
  });
  return err ? shown(*this, ent, err) : Error();
}

}  // namespace kestrodyn::logo
