// The editor's modal prompts: a typed line, one key, a choice among keys, a grid of items and a boxed text. Each
// waits on the caller's task and ends early when the slot is asked to restart.
#include <chrono>

#include "base/clock.h"
#include "core/editor/core_edit.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "utils/utf8.h"

namespace kestrodyn::editor {

namespace {

// Runs each prompt as a blocking loop that polls the machine for a key and sleeps between tries.
// The line and choice prompts get their keys from GetCRTKey, which reads the keyboard register;
// the grid and the boxed text get theirs from WaitBufferKey, which reads the slot's key buffer.
// Both report a restart request as -1, and the loops above them have to leave on it, or the slot
// could not restart while a prompt is open.
constexpr std::chrono::milliseconds kRegisterPoll{5};
constexpr std::chrono::milliseconds kBufferPoll{50};
constexpr int64_t kKeyboard = 0xC000;
constexpr int64_t kStrobe = 0xC010;

// Grid and box colours.
constexpr uint64_t kBoxFG = 15, kBoxBG = 2;

}  // namespace

// A register value of 128 or more means a key is waiting, its code marked by bit 7: 0xC1 comes
// back as 0x41, 'A'. The mask clears that bit alone, so the bits of a key code above 0xFF survive.
int64_t CoreEdit::GetCRTKey() {
  interfaces::Interpretable& ent = *Int;
  apple2helpers::TextShowCursor(ent);
  uint64_t v = 0;
  while ((v = ent.GetMemory(kKeyboard)) < 128) {
    if (RestartRequested()) {
      apple2helpers::TextHideCursor(ent);
      return -1;
    }
    apple2helpers::GetClock().Sleep(kRegisterPoll);
  }
  apple2helpers::TextHideCursor(ent);
  // Writing the strobe marks the key as taken; without it the next call would find the same key
  // still waiting.
  ent.SetMemory(kStrobe, 0);
  return static_cast<int64_t>(v & 0xFF7F);
}

// Return and a restart both give back what was typed so far, so a caller cannot tell them apart by
// the result.
std::string CoreEdit::GetCRTLine(const std::string& prompt) {
  interfaces::Interpretable& ent = *Int;
  apple2helpers::PutStr(ent, prompt);
  std::u32string line;
  for (;;) {
    const int64_t key = GetCRTKey();
    if (key < 0) return utils::EncodeUTF8(line);
    if (key == memory::key::Backspace) {
      // On an empty line the key is dropped, so the cursor cannot run back over the prompt.
      if (!line.empty()) {
        line.pop_back();
        apple2helpers::Backspace(ent);
        apple2helpers::Put(ent, ' ');
        apple2helpers::Backspace(ent);
      }
      continue;
    }
    if (key == memory::key::LineFeed || key == memory::key::Return) {
      apple2helpers::PutStr(ent, "\r\n");
      return utils::EncodeUTF8(line);
    }
    // Echoed as a character: a typed control code does not act on the screen.
    apple2helpers::Put(ent, static_cast<char32_t>(key));
    line.push_back(static_cast<char32_t>(key));
  }
}

// The fallback stands in for an empty line, which comes from Return alone and also from a restart
// before the first character.
std::string CoreEdit::PromptString(const std::string& prompt, const std::string& fallback) {
  const types::TextBuffer& tb = apple2helpers::TEXT(*Int);
  apple2helpers::Gotoxy(*Int, tb.SX, tb.EY);
  std::string line = GetCRTLine(prompt);
  return line.empty() ? fallback : line;
}

CoreEditHook CoreEdit::Choice(const std::string& prompt, const CoreEditHooks& hooks) {
  interfaces::Interpretable& ent = *Int;
  apple2helpers::Gotoxy(ent, 0, static_cast<int>(ReservedTop + Height - 1));
  apple2helpers::ClearToBottom(ent);
  apple2helpers::PutStr(ent, prompt);
  for (;;) {
    DrawHookBar(hooks);
    int64_t key = GetCRTKey();
    // A restart yields a default hook that belongs to no key, so the caller has to tell it from a
    // real choice.
    if (key < 0) return {};
    // Folds 'c' (99) to 'C' (67) before the lookup, so hooks on letters must be registered in
    // upper case.
    if (key >= 'a' && key <= 'z') key -= 32;
    if (auto it = hooks.find(static_cast<int32_t>(key)); it != hooks.end()) return it->second;
  }
}

namespace {

// The newest key of the slot's buffer once one waits; -1 when the slot is asked to restart first.
int64_t WaitBufferKey(interfaces::Interpretable& ent) {
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = static_cast<int>(ent.GetMemIndex());
  // The buffer is looked at before the restart flag: a key that already waits is still delivered
  // while a restart is pending.
  while (mm.KeyBufferSize(slot) == 0) {
    if (mm.IntGetSlotRestart(slot)) return -1;
    apple2helpers::GetClock().Sleep(kBufferPoll);
  }
  return static_cast<int64_t>(mm.KeyBufferGetLatest(slot));
}

}  // namespace

int64_t CoreEdit::GridChooser(const std::string& title, const std::vector<GridItem>& items, int64_t mx, int64_t my,
                              int64_t cw, int64_t ch) {
  interfaces::Interpretable& ent = *Int;
  const int64_t w = apple2helpers::GetColumns(ent) - 2 * mx;
  const int64_t h = apple2helpers::GetRows(ent) - 2 * my;
  apple2helpers::SetFGColor(ent, kBoxFG);
  apple2helpers::SetBGColor(ent, kBoxBG);
  apple2helpers::TextDrawBox(ent, static_cast<int>(mx), static_cast<int>(my), static_cast<int>(w),
                             static_cast<int>(h), title, true, false);
  if (items.empty() || cw < 1 || ch < 1) return -1;
  // One column is held back for the border and the offset of 1: a box 70 wide with cells of 14
  // gives 70 / 14 - 1 = 4 items a row. Rows are worked out the same way.
  const int64_t per = w / cw - 1;
  // A box smaller than one cell both ways makes both factors -1 and their product 1, so per needs
  // its own test below; j % per relies on it.
  const int64_t page = per * (h / ch - 1);
  // A grid without a column or a row to move in has nothing to choose from.
  if (per <= 0 || page <= 0) return -1;
  const auto count = static_cast<int64_t>(items.size());
  // The top left item, first, moves by whole rows and so stays a multiple of per. That is why j %
  // per gives the right column without subtracting first.
  int64_t first = 0, selected = 0;
  for (;;) {
    for (int64_t j = first; j < count && j < first + page; j++) {
      const GridItem& item = items[static_cast<size_t>(j)];
      apple2helpers::Gotoxy(ent, static_cast<int>(cw * (j % per) + mx + 1),
                            static_cast<int>(ch * ((j - first) / per) + my + 1));
      apple2helpers::SetFGColor(ent, kBoxFG);
      apple2helpers::SetBGColor(ent, kBoxBG);
      apple2helpers::Put(ent, j == selected ? '[' : ' ');
      apple2helpers::SetFGColor(ent, static_cast<uint64_t>(item.FG));
      apple2helpers::SetBGColor(ent, static_cast<uint64_t>(item.BG));
      for (char32_t c : utils::DecodeUTF8(item.Label)) apple2helpers::Put(ent, c);
      apple2helpers::SetFGColor(ent, kBoxFG);
      apple2helpers::SetBGColor(ent, kBoxBG);
      apple2helpers::Put(ent, j == selected ? ']' : ' ');
    }
    switch (WaitBufferKey(ent)) {
      case -1: return -1;
      case memory::key::Return: return items[static_cast<size_t>(selected)].ID;
      case memory::key::Escape: return -1;
      case memory::key::Left:
        if (selected > 0) selected--;
        break;
      case memory::key::Right:
        if (selected < count - 1) selected++;
        break;
      case memory::key::Up:
        if (selected >= per) selected -= per;
        break;
      case memory::key::Down:
        // Moves only if an item lies directly below: with 10 items, 4 a row, 5 goes to 9 but 6
        // stays.
        if (selected < count - per) selected += per;
        break;
      default: break;
    }
    while (selected < first) first -= per;
    while (selected >= first + page) first += per;
  }
}

// Return gives 0, Escape or a restart -1; other keys are taken from the buffer and dropped.
int64_t CoreEdit::ShowKeymap(const std::string& text, int64_t mx, int64_t my) {
  interfaces::Interpretable& ent = *Int;
  apple2helpers::SetFGColor(ent, kBoxFG);
  apple2helpers::SetBGColor(ent, kBoxBG);
  apple2helpers::TextDrawBox(ent, static_cast<int>(mx), static_cast<int>(my),
                             static_cast<int>(apple2helpers::GetColumns(ent) - 2 * mx),
                             static_cast<int>(apple2helpers::GetRows(ent) - 2 * my), text, true, false);
  for (;;) {
    switch (WaitBufferKey(ent)) {
      case memory::key::Return: return 0;
      case memory::key::Escape:
      case -1: return -1;
      default: break;
    }
  }
}

}  // namespace kestrodyn::editor
