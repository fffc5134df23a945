// The Logo dialect object: construction, its settings, the start-up banner and the screen operations on the slot's
// text layer.
#include "core/dialect/logo/dialect_logo.h"

#include "core/dialect/logo/primitive_rows.h"
#include "core/dialect/text_screen.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/dialect_registry.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::logo {

namespace {

using interfaces::Interpretable;

// Builds the Logo dialect and ties its screen operations to the slot's text layer. NewDialectLogo
// makes the object, has Init fill the keyword tables and settings, and then adds the cost, the
// throttle and the numeric tokens. RegisterLogoDialect gives the registry a factory, so each
// request for the dialect makes its own object. InitVDU later prepares a running slot: prompt,
// banner, a few zero-page cells and the camera. The remaining methods hand their work to the
// shared screen helpers.
constexpr int64_t kDefaultCost = 1;
constexpr float kNormalThrottle = 100.0f;
constexpr uint64_t kCameraReset = 11;

}  // namespace

std::shared_ptr<DialectLogo> NewDialectLogo() {
  auto d = std::make_shared<DialectLogo>();
  d->Init();
  // Set after Init, so these two values win over anything Init might assign to the same fields.
  d->DefaultCost = kDefaultCost;
  d->Throttle = kNormalThrottle;
  d->GenerateNumericTokens();
  return d;
}

void RegisterLogoDialect() {
  interpreter::RegisterDialect("logo", [] { return std::shared_ptr<interfaces::Dialecter>(NewDialectLogo()); });
}

void DialectLogo::Init() {
  ShortName = "logo";
  LongName = "VeskLOGO";
  MaxVariableLength = 2;
  // The order of registration matters because a later row under the same key replaces the earlier
  // one. The general tables go first, so the area tables below can override them.
  dialect::RegisterStatements(*this, CommandTable());
  dialect::RegisterFunctions(*this, FunctionTable());
  for (auto rows : {TurtleCommandRows(), DeviceCommandRows(), ControlCommandRows(), ValueCommandRows(),
                    WorkspaceCommandRows()})
    dialect::RegisterStatements(*this, rows);
  for (auto rows : {TurtleFunctionRows(), DeviceFunctionRows(), ControlFunctionRows(), ValueFunctionRows(),
                    WorkspaceFunctionRows()})
    dialect::RegisterFunctions(*this, rows);
  RegisterExtensionCommands(*this);
  // Registered after the area tables and the extension commands, so a catalog row wins over an
  // area row with the same key.
  dialect::RegisterStatements(*this, CatalogTable());
  for (const char* word : {"or", "and", "not"}) Logicals[word] = 1;
  VarSuffixes = "%$!&#";
  ReverseCase = true;
  ArrayDimDefault = 10;
  ArrayDimMax = 65535;
  Title = "Logo";
  IPS = -1;
}

void DialectLogo::InitVDU(Interpretable& ent, bool promptonly) {
  // Slot 0 starts deaf to the break key until a RUN; Logo has no RUN, each typed line is a program of its own.
  ent.SetBreakable(true);
  ent.SetPrompt("?");
  ent.SetTabWidth(16);
  // With promptonly set the screen and cursor stay as they are, but the cells and the camera below
  // are still reset.
  if (!promptonly) {
    apple2helpers::Clearscreen(ent);
    apple2helpers::Gotoxy(ent, 0, 0);
    for (const char* line : {"", "Welcome to VeskLOGO!", " _  .----.", "(_\\/      \\_,", "  'uu----uu~'"})
      PutStr(ent, std::string(line) + "\r\n");
  }
  ent.SaveCPOS();
  ent.SetMemory(int64_t{228}, 255);  // hi-res colour 7
  // Low byte first: GetProgramStart reads 1 + 256 * 8 = 2049, which is $0801.
  ent.SetMemory(int64_t{103}, 1);    // program start $0801
  ent.SetMemory(int64_t{104}, 8);
  // The remainder brings the index into 0 to 9, so 12 gives slot 2.
  const int slot = static_cast<int>(ent.GetMemIndex() % 10);
  // The mailbox offset is added to the slot's own base, so the reset goes to this slot's camera
  // and not to another's.
  ent.GetMemoryMap().WriteGlobal(memory::MemoryMap::MEMBASE(slot) + memory::cell::CameraMailbox, kCameraReset);
}

int64_t DialectLogo::GetProgramStart(Interpretable& ent) {
  // Cell 103 is the low byte and 104 the high byte, so the result follows whatever InitVDU or a
  // later write left there.
  return static_cast<int64_t>(ent.GetMemory(int64_t{103}) + 256 * ent.GetMemory(int64_t{104}));
}

void DialectLogo::PutStr(Interpretable& ent, const std::string& text) { apple2helpers::PutStr(ent, text); }
void DialectLogo::RealPut(Interpretable& ent, char32_t ch) { apple2helpers::Put(ent, ch); }
void DialectLogo::Backspace(Interpretable& ent) { apple2helpers::Backspace(ent); }
void DialectLogo::ClearToBottom(Interpretable& ent) { apple2helpers::ClearToBottom(ent); }

// The cursor methods here go through the dialect's text-screen helpers, while the sizes come
// straight from the text layer.
void DialectLogo::Repos(Interpretable& ent) { dialect::ReposFromZeroPage(ent); }
int64_t DialectLogo::GetColumns(Interpretable& ent) { return apple2helpers::GetColumns(ent); }
int64_t DialectLogo::GetRows(Interpretable& ent) { return apple2helpers::GetRows(ent); }
int64_t DialectLogo::GetCursorX(Interpretable& ent) { return dialect::CharCursorX(ent); }
int64_t DialectLogo::GetCursorY(Interpretable& ent) { return dialect::CharCursorY(ent); }
void DialectLogo::SetCursorX(Interpretable& ent, int64_t x) { dialect::SetCharCursorX(ent, x); }
void DialectLogo::SetCursorY(Interpretable& ent, int64_t y) { dialect::SetCharCursorY(ent, y); }

}  // namespace kestrodyn::logo
