// The Applesoft dialect object: construction, its settings, the start-up banner and the screen operations on the
// slot's text layer.
#include "core/dialect/applesoft/dialect_applesoft.h"

#include "core/dialect/text_screen.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::applesoft {

namespace {

using interfaces::Interpretable;

constexpr int64_t kDefaultCost = 1250000;
constexpr float kNormalThrottle = 100.0f;
constexpr uint64_t kCameraReset = 11;

}  // namespace

// Init is called by its qualified name because a virtual call in a constructor would not reach a
// derived class anyway: a subclass has to run its own Init. The cost and throttle are set after
// it, so these values win over any that Init sets.
DialectApplesoft::DialectApplesoft() {
  DialectApplesoft::Init();
  DefaultCost = kDefaultCost;
  Throttle = kNormalThrottle;
  GenerateNumericTokens();
}

std::shared_ptr<DialectApplesoft> NewDialectApplesoft() { return std::make_shared<DialectApplesoft>(); }

// With promptonly the screen and cursor are left alone and no banner is printed, but the prompt,
// tab width, memory cells and camera are still reset.
void DialectApplesoft::InitVDU(Interpretable& ent, bool promptonly) {
  ent.SetPrompt("]");
  ent.SetTabWidth(16);
  if (!promptonly) {
    apple2helpers::Clearscreen(ent);
    apple2helpers::Gotoxy(ent, 0, 0);
    PutStr(ent, "\r\nFloating Point BASIC\r\n_  ^_^  _\r\n \\('_')/ \r\n");
  }
  // Saved after the banner, so the stored position lies below it.
  ent.SaveCPOS();
  ent.SetMemory(int64_t{228}, 255);  // hi-res colour 7
  // Low byte first: 1 + 8 * 256 = 2049, the value of kDefaultProgramStart.
  ent.SetMemory(int64_t{103}, 1);    // program start $0801
  ent.SetMemory(int64_t{104}, 8);
  // The remainder keeps the slot within 0 to 9 for an index that is not negative; index 12 gives
  // slot 2.
  const int slot = static_cast<int>(ent.GetMemIndex() % 10);
  ent.GetMemoryMap().WriteGlobal(memory::MemoryMap::MEMBASE(slot) + memory::cell::CameraMailbox, kCameraReset);
}

void DialectApplesoft::PutStr(Interpretable& ent, const std::string& text) { apple2helpers::PutStr(ent, text); }
void DialectApplesoft::RealPut(Interpretable& ent, char32_t ch) { apple2helpers::Put(ent, ch); }
void DialectApplesoft::Backspace(Interpretable& ent) { apple2helpers::Backspace(ent); }
void DialectApplesoft::ClearToBottom(Interpretable& ent) { apple2helpers::ClearToBottom(ent); }
void DialectApplesoft::HomeLeft(Interpretable& ent) { apple2helpers::HomeLeft(ent); }

void DialectApplesoft::Repos(Interpretable& ent) { dialect::ReposFromZeroPage(ent); }
int64_t DialectApplesoft::GetColumns(Interpretable& ent) { return apple2helpers::GetColumns(ent); }
int64_t DialectApplesoft::GetRows(Interpretable& ent) { return apple2helpers::GetRows(ent); }
// The cursor is counted in characters of the current text size, so reading and setting it must
// both go through the dialect helpers.
int64_t DialectApplesoft::GetCursorX(Interpretable& ent) { return dialect::CharCursorX(ent); }
int64_t DialectApplesoft::GetCursorY(Interpretable& ent) { return dialect::CharCursorY(ent); }
void DialectApplesoft::SetCursorX(Interpretable& ent, int64_t x) { dialect::SetCharCursorX(ent, x); }
void DialectApplesoft::SetCursorY(Interpretable& ent, int64_t y) { dialect::SetCharCursorY(ent, y); }

}  // namespace kestrodyn::applesoft
