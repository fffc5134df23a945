// The Integer BASIC dialect object: construction, its registration as "int", the start-up banner, the error report
// and the screen operations on the slot's text layer.
#include "core/dialect/appleinteger/dialect_appleinteger.h"

#include <algorithm>

#include "core/dialect/reported.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/dialect_registry.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/entity_state.h"
#include "fmt/kfmt.h"

namespace kestrodyn::appleinteger {

namespace {

using interfaces::Interpretable;
using types::EntityState;

constexpr int64_t kIntegerDefaultCost = 1250000;
constexpr float kIntegerNormalThrottle = 100.0f;
constexpr uint64_t kIntegerCameraReset = 11;

// The text layer is 80 x 48 cells; a character covers 80 / full columns across and 48 / full rows down, at least
// one cell even where the helpers report no columns or more than 80.
int64_t integerColumnFactor(Interpretable& ent) { return std::max(1, 80 / std::max(1, apple2helpers::GetFullColumns(ent))); }
int64_t integerRowFactor(Interpretable& ent) { return std::max(1, 48 / std::max(1, apple2helpers::GetFullRows(ent))); }

}  // namespace

DialectAppleInteger::DialectAppleInteger() {
  DialectAppleInteger::Init();
  DefaultCost = kIntegerDefaultCost;
  Throttle = kIntegerNormalThrottle;
  UpperOnly = true;
  GenerateNumericTokens();
}

std::shared_ptr<DialectAppleInteger> NewDialectAppleInteger() { return std::make_shared<DialectAppleInteger>(); }

void RegisterAppleIntegerDialect() {
  if (interpreter::MakeDialect("int")) return;
  interpreter::RegisterDialect("int", [] { return std::shared_ptr<interfaces::Dialecter>(NewDialectAppleInteger()); });
}

void DialectAppleInteger::InitVDU(Interpretable& ent, bool promptonly) {
  ent.SetPrompt(">");
  ent.SetTabWidth(8);
  if (!promptonly) {
    apple2helpers::Clearscreen(ent);
    apple2helpers::Gotoxy(ent, 0, 0);
    PutStr(ent, "Integer BASIC (GAME BASIC)\r\n");
  }
  ent.SaveCPOS();
  ent.SetMemory(int64_t{228}, 255);  // hi-res colour 7
  const int slot = static_cast<int>(ent.GetMemIndex() % 10);
  ent.GetMemoryMap().WriteGlobal(memory::MemoryMap::MEMBASE(slot) + memory::cell::CameraMailbox, kIntegerCameraReset);
}

void DialectAppleInteger::HandleException(Interpretable& ent, const Error& err) {
  // A command that printed its own message has been reported already.
  if (dialect::IsReported(err)) return;
  kfmt::Printf("-> HandleException(%s) called from entity in slot %d\n", err.Text(), ent.GetMemIndex());
  // The user's data file takes what the program prints, never the report of its failure.
  const apple2helpers::ScreenOnly screen;
  apple2helpers::NLIN(ent);
  PutStr(ent, "*** " + dialect::Upper(err.Text()));
  const EntityState state = ent.GetState();
  if (state == EntityState::RUNNING || state == EntityState::RUNNING_INTERACTIVE) {
    if (!ent.HandleError()) {
      if (state == EntityState::RUNNING) {
        const auto pc = ent.GetPC();
        PutStr(ent, " at line " + std::to_string(pc ? pc->Line : 0));
      }
      (void)ent.Halt();
    }
  }
  PutStr(ent, "\r\n");
  auto& mm = ent.GetMemoryMap();
  const auto [r, g, b, a] = mm.GetBGColor();
  mm.SetBGColor(255, 0, 0, 255);
  apple2helpers::Beep(ent);
  mm.SetBGColor(r, g, b, a);
}

void DialectAppleInteger::PutStr(Interpretable& ent, const std::string& text) { apple2helpers::PutStr(ent, text); }
void DialectAppleInteger::RealPut(Interpretable& ent, char32_t ch) { apple2helpers::Put(ent, ch); }
void DialectAppleInteger::Backspace(Interpretable& ent) { apple2helpers::Backspace(ent); }
void DialectAppleInteger::ClearToBottom(Interpretable& ent) { apple2helpers::ClearToBottom(ent); }
void DialectAppleInteger::HomeLeft(Interpretable& ent) { apple2helpers::HomeLeft(ent); }

void DialectAppleInteger::Repos(Interpretable& ent) {
  // Cell positions as they are; Gotoxy keeps the cursor inside the window.
  const auto clamp = [](uint64_t v) { return static_cast<int>(std::min<uint64_t>(v, 0x7FFFFFFF)); };
  apple2helpers::Gotoxy(ent, clamp(ent.GetMemory(int64_t{36})), clamp(ent.GetMemory(int64_t{37})));
}

int64_t DialectAppleInteger::GetColumns(Interpretable& ent) { return apple2helpers::GetColumns(ent); }
int64_t DialectAppleInteger::GetRows(Interpretable& ent) { return apple2helpers::GetRows(ent); }
int64_t DialectAppleInteger::GetCursorX(Interpretable& ent) { return apple2helpers::GetCursorX(ent) / integerColumnFactor(ent); }
int64_t DialectAppleInteger::GetCursorY(Interpretable& ent) { return apple2helpers::GetCursorY(ent) / integerRowFactor(ent); }

void DialectAppleInteger::SetCursorX(Interpretable& ent, int64_t x) {
  apple2helpers::SetCursorX(ent, static_cast<int>(std::clamp<int64_t>(x * integerColumnFactor(ent), -0x8000, 0x7FFF)));
}

void DialectAppleInteger::SetCursorY(Interpretable& ent, int64_t y) {
  apple2helpers::SetCursorY(ent, static_cast<int>(std::clamp<int64_t>(y * integerRowFactor(ent), -0x8000, 0x7FFF)));
}

}  // namespace kestrodyn::appleinteger
