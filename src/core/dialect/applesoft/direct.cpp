// One Applesoft statement dispatched on its first token and charged its running time, and the Applesoft error
// report: "?" and the message in capitals on a line of its own, the line while a program runs, a red flash and a
// beep.
#include "core/dialect/applesoft/direct.h"

#include <array>
#include <atomic>
#include <cmath>
#include <string>

#include "base/panic.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/expression.h"
#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/applesoft/standard_command_onerr.h"
#include "core/dialect/dialect.h"
#include "core/dialect/extension_command.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/command_state.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dyna_coder.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/types/entity_state.h"
#include "fmt/kfmt.h"
#include "utils/random.h"

namespace kestrodyn::applesoft {

using types::EntityState;
using types::NewToken;
using types::TokenList;
using types::TokenType;

namespace {


// Shows the error and hands back the marker that it has been shown.
Error Shown(interfaces::Interpretable& ent, const Error& err) {
  ReportError(ent, err);
  return Reported();
}

Error ExtensionCommand(dialect::Dialect& d, const types::Token& first, const TokenList& rest,
                       interfaces::Interpretable& ent) {
  Error err = dialect::RunExtensionCommand(d, first, rest, ent, [&](const TokenList& part) {
    return EvaluateExpression(d, ent, part);
  });
  return err ? Shown(ent, err) : Error();
}

// The command run on its tokens, or on its form, and charged its cost, after an error too.
Error RunCommand(dialect::Dialect& d, interfaces::Commander& cmd, interfaces::Interpretable& ent,
                 const TokenList& tokens, const std::shared_ptr<types::Algorithm>& Scope,
                 const types::CodeRef& position, PreparableCommand* preparable = nullptr,
                 const PreparedArgs* args = nullptr) {
  auto [n, err] = args ? preparable->ExecutePrepared(ent, *args, tokens, Scope, position)
                       : cmd.Execute(nullptr, ent, tokens, Scope, position);
  if (err) ReportError(ent, err);
  ent.Wait(dialect::CostWait(d.CostOf(cmd), d.Throttle));
  return err ? Reported() : Error();
}

// The statement taken apart from its tokens; the command is given them open when open is set.
Error RunTokens(dialect::Dialect& d, const TokenList& tl, bool open, interfaces::Interpretable& ent,
                const std::shared_ptr<types::Algorithm>& Scope, const types::CodeRef& position) {
  if (dialect::NetBracketCount(tl) != 0) return kSyntaxError;
  if (ent.IsDebug() && ent.IsRunning()) ent.Log("DO", ent.TokenListAsString(tl));
  if (d.Trace && ent.GetState() == EntityState::RUNNING) ent.PutStr("#" + std::to_string(position.Line) + " ");
  if (tl.Size() == 0) return {};
  const types::TokenPtr first = tl.Content[0];
  TokenList rest;
  rest.Open = open;
  rest.Content.assign(tl.Content.begin() + 1, tl.Content.end());

  switch (first->Type) {
    case TokenType::KEYWORD: {
      if (rest.Size() > 0 && rest.Content[0]->Type == TokenType::ASSIGNMENT) return kSyntaxError;
      auto cmd = d.Commands.Get(dialect::Lower(first->Content));
      if (!cmd) return {};
      if (cmd->IsStateBased()) {
        dialect::StartCommand(ent, cmd, rest, Scope, position);
        return {};
      }
      return RunCommand(d, *cmd, ent, rest, Scope, position);
    }
    case TokenType::VARIABLE:
      if (!d.ImpliedAssign) return kSyntaxError;
      return RunCommand(d, *d.ImpliedAssign, ent, tl, Scope, position);
    case TokenType::DYNAMICKEYWORD:
      try {
        return d.CallDynaCommand(ent, dialect::Lower(first->Content), rest);
      } catch (const Panic& p) {
        return Shown(ent, Error(p.what()));
      }
    case TokenType::PLUSFUNCTION:
      return ExtensionCommand(d, *first, rest, ent);
    default:
      // A number alone is no statement either.
      return kSyntaxError;
  }
}

// The statement run from its form; what the form leaves to the tokens, and every statement while the debug log
// or the trace wants its steps told, is run from them.
// The form holds everything it runs: the statement it was made from may go while it runs (a statement that
// deletes its own line), so only the form's own copies of the tokens are used.
Error RunPrepared(dialect::Dialect& d, const PreparedStatement& ps, interfaces::Interpretable& ent,
                  const std::shared_ptr<types::Algorithm>& Scope, const types::CodeRef& position) {
  if (ps.kind == PreparedStatement::Kind::Command && !ps.stateBased && !d.Trace && !ent.IsDebug() &&
      (!ps.implied || ps.command == d.ImpliedAssign)) [[likely]]
    return RunCommand(d, *ps.command, ent, ps.tokens, Scope, position, ps.preparable, ps.args.get());
  if (ent.IsDebug() || d.Trace || ps.kind == PreparedStatement::Kind::Tokens ||
      (ps.implied && ps.command != d.ImpliedAssign)) {
    TokenList tokens;
    tokens.Content = ps.Tokens();
    return RunTokens(d, tokens, true, ent, Scope, position);
  }
  if (ps.kind == PreparedStatement::Kind::Fail) return ps.failure;
  if (ps.kind == PreparedStatement::Kind::Nothing) return {};
  dialect::StartCommand(ent, ps.command, ps.tokens, Scope, position);
  return {};
}

}  // namespace

namespace {

// One generator per slot, advanced only by the slot's own task: relaxed loads and stores, no lock. Each is seeded
// from the process's generator when it is first used.
std::array<std::atomic<uint64_t>, 10> randomStates{};

[[gnu::always_inline]] inline uint64_t NextRandom(int slot) {
  const auto at = static_cast<size_t>(slot);
  std::atomic<uint64_t>& state = randomStates[at < randomStates.size() ? at : at % randomStates.size()];
  uint64_t x = state.load(std::memory_order_relaxed);
  if (x == 0) x = static_cast<uint64_t>(utils::Random() * 18446744073709551616.0) | 1;
  x += 0x9E3779B97F4A7C15ull;
  state.store(x, std::memory_order_relaxed);
  uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void SeedRandomBytes(int slot, uint64_t seed) {
  randomStates[static_cast<size_t>(slot) % randomStates.size()].store(seed | 1, std::memory_order_relaxed);
}

namespace {

// As the interpreter's SetMemory writes page zero: the machine path, stored straight while nothing watches.
[[gnu::always_inline]] inline void WriteRandomBytes(interfaces::Interpretable& ent, memory::DevicePage* where) {
  const int slot = static_cast<int>(ent.GetMemIndex());
  const uint64_t r = NextRandom(slot);
  const uint64_t bytes[2] = {r >> 56, (r >> 48) & 0xFF};
  if (where != nullptr)
    ent.GetMemoryMap().WriteDeviceWords(*where, slot, 78, bytes, 2);
  else
    ent.GetMemoryMap().WriteInterpreterWords(slot, 78, bytes, 2);
}

memory::DevicePage* RandomWordsOf(dialect::Dialect& d) {
  auto* fp = dynamic_cast<DialectApplesoft*>(&d);
  return fp != nullptr ? &fp->randomWords : nullptr;
}

}  // namespace

void SetRandomBytes(dialect::Dialect& d, interfaces::Interpretable& ent) { WriteRandomBytes(ent, RandomWordsOf(d)); }

namespace {

Error Execute(dialect::Dialect& d, memory::DevicePage* randomWords, const TokenList& tl, const PreparedStatement* ps,
              interfaces::Interpretable& ent, const std::shared_ptr<types::Algorithm>& Scope,
              const types::CodeRef& position) {
  WriteRandomBytes(ent, randomWords);
  if (ps) {
    const std::shared_ptr<const types::PreparedForm> keep = tl.Prepared;
    return RunPrepared(d, *ps, ent, Scope, position);
  }
  return RunTokens(d, tl, tl.Open, ent, Scope, position);
}

types::CodeRef PositionOf(const std::shared_ptr<types::CodeRef>& LPC) { return LPC ? *LPC : types::CodeRef{}; }

}  // namespace

Error ExecuteDirect(dialect::Dialect& d, const TokenList& tl, interfaces::Interpretable& ent,
                    std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) {
  return Execute(d, RandomWordsOf(d), tl, PreparedOf(d, tl), ent, Scope, PositionOf(LPC));
}

Error RunPart(DialectApplesoft& d, const TokenList& part, interfaces::Interpretable& ent,
              const std::shared_ptr<types::Algorithm>& Scope, const types::CodeRef& position) {
  return Execute(d, &d.randomWords, part, PreparedOf(d, part), ent, Scope, position);
}

Error DialectApplesoft::ExecuteDirectCommand(const TokenList& tl, interfaces::Interpretable& ent,
                                             std::shared_ptr<types::Algorithm> Scope,
                                             std::shared_ptr<types::CodeRef> LPC) {
  return Execute(*this, &randomWords, tl, PreparedOf(*this, tl), ent, Scope, PositionOf(LPC));
}

bool DialectApplesoft::PrepareStatement(const TokenList& statement) {
  if (!PrepareStored) return false;
  if (!PreparedOf(*this, statement)) statement.Prepared = applesoft::PrepareStatement(*this, statement);
  return true;
}

Error DialectApplesoft::RunStored(const TokenList& stored, interfaces::Interpretable& ent,
                                  const std::shared_ptr<types::Algorithm>& code,
                                  const std::shared_ptr<types::CodeRef>& counter) {
  if (!PrepareStored) {
    TokenList tl = stored;
    tl.Open = true;
    return Execute(*this, &randomWords, tl, PreparedOf(*this, tl), ent, code, PositionOf(counter));
  }
  const PreparedStatement* ps = PreparedBy(Maker.Get(), stored);
  if (!ps) {
    stored.Prepared = applesoft::PrepareStatement(*this, stored);
    ps = static_cast<const PreparedStatement*>(stored.Prepared.get());
  }
  // Most statements: a command run from its form, as RunPrepared would run it. Only a command that runs at once
  // has a form of its arguments.
  if (ps->args && !Trace && (!ps->implied || ps->command == ImpliedAssign) && !ent.IsDebug()) [[likely]] {
    WriteRandomBytes(ent, &randomWords);
    const std::shared_ptr<const types::PreparedForm> keep = stored.Prepared;
    return RunCommand(*this, *ps->command, ent, ps->tokens, code, PositionOf(counter), ps->preparable,
                      ps->args.get());
  }
  return Execute(*this, &randomWords, stored, ps, ent, code, PositionOf(counter));
}

void DialectApplesoft::HandleException(interfaces::Interpretable& ent, const Error& err) { ReportError(ent, err); }

void ReportError(interfaces::Interpretable& ent, const Error& err) {
  if (IsReported(err)) return;
  kfmt::Printf("-> HandleException(%s) called from entity in slot %d\n", err.Text(), ent.GetMemIndex());
  // The user's data file takes what the program prints, never the report of its failure.
  const apple2helpers::ScreenOnly screen;
  apple2helpers::NLIN(ent);
  const EntityState state = ent.GetState();
  const bool reportable =
      state == EntityState::RUNNING || state == EntityState::RUNNING_INTERACTIVE || state == EntityState::STOPPED;
  const bool trapped = reportable && ent.HandleError();
  if (trapped) NoteTrappedError(ent, err);
  if (reportable && !trapped) {
    std::string text = "?" + dialect::Upper(err.Text());
    if (state == EntityState::RUNNING) {
      const auto pc = ent.GetPC();
      text += " AT LINE " + std::to_string(pc ? pc->Line : 0);
    }
    apple2helpers::PutStr(ent, text);
    (void)ent.Halt();
  }
  auto& mm = ent.GetMemoryMap();
  const auto [r, g, b, a] = mm.GetBGColor();
  mm.SetBGColor(255, 0, 0, 255);
  apple2helpers::Beep(ent);
  mm.SetBGColor(r, g, b, a);
  apple2helpers::PutStr(ent, "\r\n");
}

}  // namespace kestrodyn::applesoft
