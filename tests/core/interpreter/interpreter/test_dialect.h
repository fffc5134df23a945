// A small line language for driving the interpreter in tests and benchmarks: numbered lines are stored, other
// lines run in direct mode; words are KEYWORD (GOSUB, RETURN, POP, GOTO, END, CALL, NOP), NUMBER or VARIABLE.
#pragma once

#include <cctype>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/interfaces/command_list.h"
#include "core/interfaces/command_state.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter_stub.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/types/algorithm.h"

namespace kestrodyn::interpreter::testing {

// A command that runs over turns: init, then exec until it has slept twice, then done; each phase is logged.
class PhasedCommand final : public interfaces::Commander {
 public:
  using R = std::pair<int64_t, Error>;
  void AfterRun(interfaces::Interpretable&) override {}
  void BeforeRun(interfaces::Interpretable&) override { beforeRuns++; }
  // Does nothing, because the work of a state-based command is split over StateInit, StateExec and
  // StateDone.
  R Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&, const types::TokenList&,
            std::shared_ptr<types::Algorithm>, types::CodeRef) override {
    return {0, {}};
  }
  int64_t GetCost() override { return 0; }
  bool HasNoTokens() override { return false; }
  bool ImmediateModeOnly() override { return false; }
  bool IsStateBased() override { return true; }
  R StateInit(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&, const types::TokenList&,
              std::shared_ptr<types::Algorithm>, types::CodeRef) override {
    log += "i";
    return {0, {}};
  }
  // The first call raises execs to 1 and asks for a sleep that leads back to EXEC; the second
  // raises it to 2 and moves on to DONE. execs is not reset, so running the same object a second
  // time would finish after a single exec.
  R StateExec(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent, const types::TokenList&,
              std::shared_ptr<types::Algorithm>, types::CodeRef) override {
    log += "e";
    auto cs = ent.GetCommandState();
    if (++execs < 2) {
      // The sleep count and the state to wake into are both set before the substate changes to
      // SLEEPING, so the sleeping phase knows where to go next.
      cs->SleepCounter = 1;
      cs->PostSleepState = types::EntitySubState::EXEC;
      ent.SetSubState(types::EntitySubState::SLEEPING);
    } else {
      ent.SetSubState(types::EntitySubState::DONE);
    }
    return {0, {}};
  }
  R StateDone(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&, const types::TokenList&,
              std::shared_ptr<types::Algorithm>, types::CodeRef) override {
    log += "d";
    // Hands back whatever error the test stored in doneError, which lets a test check whether the
    // interpreter reports or drops an error from this last phase.
    return {0, doneError};
  }
  std::string Syntax() override { return "PHASED"; }
  std::string log;
  int execs = 0, beforeRuns = 0;
  Error doneError;
};

class TestDialect : public interfaces::testing::DialecterStub {
 public:
  // Charges a statement the way the languages do: cost x (100 / Throttle) in 32-bit floats.
  static int64_t Charge(int64_t cost, float throttle) {
    // With throttle 100 the factor is 1 and a cost of 1,250,000 is unchanged; with throttle 200 it
    // is 0.5 and gives 625,000. The cast to int64_t cuts off any fraction, and a 32-bit float
    // rounds costs too large for its 24-bit precision.
    return static_cast<int64_t>(static_cast<float>(cost) * (100.0f / throttle));
  }

  std::string GetTitle() override { return "TEST"; }
  std::string GetShortName() override { return shortName; }
  int64_t GetIPS() override { return 0; }
  void InitVDU(interfaces::Interpretable&, bool) override { initVDUs++; }
  void InitVarmap(interfaces::Interpretable&, std::shared_ptr<types::VarManager>) override {}
  void CheckOptimize(int64_t, const std::string&, types::Algorithm&) override {}
  interfaces::CommandList& GetCommands() override { return commands; }
  std::pair<int64_t, int64_t> GetRealCursorPos(interfaces::Interpretable&) override { return {0, 0}; }
  void HandleException(interfaces::Interpretable&, const Error& err) override { errors.push_back(err.Text()); }
  bool HasCBreak(interfaces::Interpretable& ent) override {
    auto& mm = ent.GetMemoryMap();
    const int slot = static_cast<int>(ent.GetMemIndex());
    // Only peeks, so a Ctrl-C (code 3 in the low byte) stays in the buffer after the check. The
    // size is tested first, so an empty buffer is never peeked.
    return mm.KeyBufferSize(slot) > 0 && (mm.KeyBufferPeek(slot) & 0xFF) == 3;
  }

  // Splits on white space alone, so "A=1" is one VARIABLE token while "A = 1" would be three. The
  // first character decides NUMBER, and keywords match in upper case only.
  static types::TokenListPtr Tokens(const std::string& text) {
    auto tl = std::make_shared<types::TokenList>();
    std::istringstream in(text);
    for (std::string w; in >> w;) {
      types::TokenType t = types::TokenType::VARIABLE;
      if (std::isdigit(static_cast<unsigned char>(w[0])))
        t = types::TokenType::NUMBER;
      else if (w == "GOSUB" || w == "RETURN" || w == "POP" || w == "GOTO" || w == "END" || w == "CALL" || w == "NOP" ||
               w == "PHASED")
        t = types::TokenType::KEYWORD;
      tl->Push(types::NewToken(t, w));
    }
    return tl;
  }

  // "10 A=1 : GOSUB 100" stores line 10; anything else runs in direct mode.
  Error Parse(interfaces::Interpretable& ent, const std::string& text) override {
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
      size_t n = 0;
      // stoll leaves in n how many characters it used, so for "10 A=1" n is 2 and the statements
      // are cut from " A=1".
      const int64_t number = std::stoll(text, &n);
      types::Line line;
      std::string rest = text.substr(n);
      // Each pass takes the text up to the next colon; the pass that finds none takes the rest and
      // ends the loop. An empty part between two colons still becomes a statement, one without
      // tokens.
      for (size_t at = 0;;) {
        const size_t colon = rest.find(':', at);
        line.Push(types::Statement(*Tokens(rest.substr(at, colon == std::string::npos ? colon : colon - at))));
        if (colon == std::string::npos) break;
        at = colon + 1;
      }
      auto code = ent.GetCode();
      code.Put(number, line);
      return {};
    }
    // Nothing runs here: the tokens are buffered for one pass and the state change lets later
    // turns, or ParseImm, carry them out.
    ent.BufferCommands(Tokens(text), 1);
    ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
    return {};
  }

  Error ExecuteDirectCommand(const types::TokenList& tl, interfaces::Interpretable& ent,
                             std::shared_ptr<types::Algorithm> scope, std::shared_ptr<types::CodeRef>) override {
    // Counting and charging come before the empty check, so a statement without tokens also adds
    // to executed and costs its wait.
    executed++;
    ent.Wait(Charge(cost, throttle));
    const auto first = tl.Get(0);
    if (!first) return {};
    const std::string& w = first->Content;
    const auto arg = tl.Get(1);
    if (w == "GOSUB" && arg) {
      // The callee runs in the state the caller is in now, so a GOSUB works from a program and
      // from direct mode alike. Call works out the return position itself.
      ent.Call(types::CodeRef{.Line = std::stoll(arg->Content)}, scope, ent.GetState(), false, "", types::TokenList{},
               nullptr);
    } else if (w == "GOTO" && arg) {
      // A sub-index marks the jump, so a GOTO to its own line is not taken for a fall-through.
      ent.Jump(types::CodeRef{.Line = std::stoll(arg->Content), .SubIndex = 1});
    } else if (w == "RETURN") {
      return ent.Return(true);
    } else if (w == "POP") {
      return ent.Pop(true);
    } else if (w == "END") {
      ent.EndProgram();
    } else if (w == "CALL" && arg) {
      ent.Start6502(std::stoll(arg->Content), 0, 0, 0, 0, 0x1FF);
    } else if (w == "PHASED") {
      // Each run gets a new state record, but the command object in phased is shared, so its log
      // and counters carry over. Setting INIT last hands the statement to the phases, which find
      // the command, its tokens and its scope in the record.
      auto cs = std::make_shared<interfaces::CommandState>();
      cs->CurrentCommand = phased;
      cs->Params = tl;
      cs->Scope = scope;
      ent.SetCommandState(cs);
      ent.SetSubState(types::EntitySubState::INIT);
    } else if (w != "NOP") {
      // A word without a meaning of its own is recorded, not evaluated, and only the first token
      // is kept. GOSUB, GOTO or CALL without an argument also ends up here.
      assigned.push_back(w);
    }
    return {};
  }

  std::string shortName = "test";
  std::shared_ptr<PhasedCommand> phased = std::make_shared<PhasedCommand>();
  interfaces::CommandList commands;
  std::vector<std::string> errors, assigned;
  // In nanoseconds, so 1.25 ms at the default throttle. The fixture's Turn moves the clock by 50
  // ms, which lets this wait pass; a test that raises the cost above that needs larger steps.
  int64_t cost = 1'250'000;
  float throttle = 100.0f;
  int64_t executed = 0;
  int initVDUs = 0;
};

}  // namespace kestrodyn::interpreter::testing
