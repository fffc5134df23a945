// The shell dialect object: its set-up, its screen operations and its cost.
#include "core/dialect/shell/dialect_shell.h"

#include <cmath>

#include "core/dialect/applesoft/program_image.h"
#include "core/dialect/core_function.h"
#include "core/dialect/plus/registry.h"
#include "core/dialect/shell/command_wrapper.h"
#include "core/dialect/shell/plus_wrapper.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/dialect_registry.h"

namespace kestrodyn::shell {

namespace {

// The maker the stand-ins give for key; the row's own where they give none, and an empty one (the row left out)
// where they give an empty one.
template <class Maker, class Own>
typename Maker::result_type Made(const std::unordered_map<std::string, Maker>& standIns, std::string_view key,
                                 const Own& own) {
  auto it = standIns.find(std::string(key));
  if (it == standIns.end()) return own();
  // An entry that holds an empty maker gives null without calling own(). With an empty maker for
  // "ls", wrap gets null, returns null, and Init registers no such word.
  return it->second ? it->second() : nullptr;
}

template <class W, class Held>
std::shared_ptr<interfaces::Commander> wrap(const CommandRow& row, std::shared_ptr<Held> held) {
  // Null in, null out: Init registers a word only when it gets a wrapper, so a missing object
  // never becomes a command that fails when it is run.
  if (!held) return nullptr;
  auto w = std::make_shared<W>();
  w->WrappedName = row.WrappedName;
  w->WrappedCommand = std::move(held);
  // UNKNOWN marks a row without a preset, and nothing is then added to the wrapper's own argument
  // list.
  if (row.PresetType != types::TokenType::UNKNOWN)
    w->WrappedParam.push_back(types::NewToken(row.PresetType, std::string(row.Preset)));
  return w;
}

// A type that the plus table does not know gives null, which wrap turns into a word left out.
std::shared_ptr<dialect::CoreFunction> plusMade(std::string_view type) {
  const plus::Row* row = plus::FindType(type);
  return row ? row->Make() : nullptr;
}

}  // namespace

DialectShell::DialectShell(ShellMakers makers) : makers_(std::move(makers)) {}

std::shared_ptr<DialectShell> NewDialectShell() { return NewDialectShell(ShellMakers{}); }

std::shared_ptr<DialectShell> NewDialectShell(const ShellMakers& makers) {
  auto d = std::make_shared<DialectShell>(makers);
  // The constructor only keeps the makers; the words and settings come from Init. Cost and
  // throttle are set after it, so they replace whatever the object held for them before.
  d->Init();
  d->DefaultCost = 625000;
  d->Throttle = 100.0f;
  d->GenerateNumericTokens();
  return d;
}

void RegisterShellDialect() {
  // The registry gets a maker, not an object, so each call builds a new shell and no two
  // interpreters share the state its functions keep.
  interpreter::RegisterDialect("shell", [] { return std::shared_ptr<interfaces::Dialecter>(NewDialectShell()); });
}

void DialectShell::Init() {
  ShortName = "shell";
  LongName = "Shell";
  MaxVariableLength = 32;
  ImpliedAssign.reset();

  for (const CommandRow& row : CommandTable()) {
    std::shared_ptr<interfaces::Commander> w;
    // A row with a Statement wraps a statement; without one, PlusType names the extension command
    // to wrap.
    if (row.Statement) {
      w = wrap<CommandWrapper>(row, Made(makers_.Commands, row.Name, [&] { return row.Statement(); }));
    } else {
      w = wrap<PlusWrapper>(row, Made(makers_.Functions, row.Name, [&] { return plusMade(row.PlusType); }));
    }
    if (w) AddCommand(std::string(row.Name), std::move(w));
  }
  dialect::RegisterFunctions(*this, FunctionTable(), [this](const dialect::FunctionRow& row) {
    return Made(makers_.Functions, row.key, [&] { return row.make(); });
  });
  plus::Register(*this, plus::kShell, [this](const plus::Row& row) -> std::shared_ptr<interfaces::Functioner> {
    return Made(makers_.Extensions, row.Type, [&] { return row.Make(); });
  });

  VarSuffixes = "%$!&#";
  ReverseCase = true;
  ArrayDimDefault = 10;
  ArrayDimMax = 65535;
  Title = "Shell";
  IPS = -1;
}

void DialectShell::InitVarmap(interfaces::Interpretable& ent, std::shared_ptr<types::VarManager>) {
  applesoft::NewVariableTable(ent);
}

void DialectShell::InitVDU(interfaces::Interpretable& ent, bool) {
  ent.SetPrompt("$");
  ent.SetTabWidth(8);
  ent.SaveCPOS();
}

namespace {

// Cells of the 80 x 48 grid per shell column or row at the current text size.
int64_t columnFactor(interfaces::Interpretable& ent) {
  const int full = apple2helpers::GetFullColumns(ent);
  // 40 columns give 2 and 80 give 1. A width outside 1 to 80 falls back to 1, because the division
  // would fail on 0 or come out as 0 above 80, and GetCursorX divides by this result.
  return full > 0 && full <= 80 ? 80 / full : 1;
}
int64_t rowFactor(interfaces::Interpretable& ent) {
  const int full = apple2helpers::GetFullRows(ent);
  // 24 rows give 2 and 48 give 1, with the same fallback for GetCursorY's sake.
  return full > 0 && full <= 48 ? 48 / full : 1;
}

}  // namespace

void DialectShell::PutStr(interfaces::Interpretable& ent, const std::string& text) { apple2helpers::PutStr(ent, text); }
void DialectShell::RealPut(interfaces::Interpretable& ent, char32_t ch) { apple2helpers::Put(ent, ch); }
void DialectShell::Backspace(interfaces::Interpretable& ent) { apple2helpers::Backspace(ent); }
void DialectShell::ClearToBottom(interfaces::Interpretable& ent) { apple2helpers::ClearToBottom(ent); }
int64_t DialectShell::GetColumns(interfaces::Interpretable& ent) { return apple2helpers::GetColumns(ent); }
int64_t DialectShell::GetRows(interfaces::Interpretable& ent) { return apple2helpers::GetRows(ent); }

void DialectShell::SetCursorX(interfaces::Interpretable& ent, int64_t x) {
  // With 40 columns, shell column 5 becomes grid column 10.
  apple2helpers::SetCursorX(ent, static_cast<int>(x * columnFactor(ent)));
}
void DialectShell::SetCursorY(interfaces::Interpretable& ent, int64_t y) {
  apple2helpers::SetCursorY(ent, static_cast<int>(y * rowFactor(ent)));
}
int64_t DialectShell::GetCursorX(interfaces::Interpretable& ent) {
  // The division drops the remainder, so with 40 columns the grid columns 10 and 11 both read as
  // shell column 5.
  return apple2helpers::GetCursorX(ent) / columnFactor(ent);
}
int64_t DialectShell::GetCursorY(interfaces::Interpretable& ent) {
  return apple2helpers::GetCursorY(ent) / rowFactor(ent);
}
void DialectShell::Repos(interfaces::Interpretable& ent) {
  // The position comes from memory cells 36 and 37 and is passed on as it stands, without the
  // factors that SetCursorX and SetCursorY apply.
  apple2helpers::Gotoxy(ent, static_cast<int>(ent.GetMemory(36)), static_cast<int>(ent.GetMemory(37)));
}

int64_t DialectShell::CommandWait(int64_t cost) const {
  float throttle = Throttle;
  // Must come before the clamp: fmax and fmin drop a NaN in favour of the other argument, so NaN
  // would end up as the minimum of 1 instead of 100.
  if (std::isnan(throttle)) throttle = 100.0f;
  throttle = std::fmin(std::fmax(throttle, kMinThrottle), kMaxThrottle);
  return dialect::CostWait(cost, throttle);
}

}  // namespace kestrodyn::shell
