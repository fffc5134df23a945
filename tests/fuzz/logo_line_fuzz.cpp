// Fuzz entry for a typed Logo line: any bytes are read, evaluated and run as a direct line on a real slot, for a
// bounded number of turns, without a fault, a hang or a read outside. The extension commands are left out (some
// of them reach files and the network), and so is cat, whose full-screen catalog waits for keys.
#include <cstddef>
#include <cstdint>

#include "core/dialect/logo/dialect_logo.h"
#include "core/types/entity_state.h"
#include "fuzz_logo.h"
#include "fuzz_slot.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzSlot<logo::DialectLogo> slot(fuzz::FuzzLogo());
  if (!slot.ent) return 0;
  runestring::RuneString line;
  for (size_t i = 0; i < size && i < 100000; ++i) line.Runes.push_back(data[i]);
  auto& d = *slot.dialect;
  auto tokens = d.Tokenize(line);
  (void)d.ParseTokensForResult(*slot.ent, *tokens);
  slot.ent->SetState(types::EntityState::RUNNING_INTERACTIVE);
  if (Error err = d.ExecuteDirectCommand(*tokens, *slot.ent, std::make_shared<types::Algorithm>(),
                                         std::make_shared<types::CodeRef>()))
    d.HandleException(*slot.ent, err);
  for (int n = 0; n < 200 && slot.ent->GetState() == types::EntityState::RUNNING_INTERACTIVE; n++) {
    slot.clock.now += 1'000'000;
    slot.ent->RunStatementDirect();
  }
  (void)slot.ent->Halt();
  return 0;
}
