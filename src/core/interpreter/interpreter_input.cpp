// The interpreter's side of the line editor: the prompt's turn, the keys that reach beyond the line (its end, a
// paste), and the slot's screen and language as the editor sees them.
#include <algorithm>
#include <string>

#include "api/client.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/interfaces/dialecter.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/line_editor.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/text_buffer.h"

namespace kestrodyn::interpreter {

namespace {

// The prompt and the typed line are drawn for the user, not printed by a program: an output channel a program left
// open must not collect them. Nor does a transcript, which would take the prompt once for every key; the entered
// line goes into it once, as the screen shows it.
struct EditorDrawing {
  apple2helpers::ScreenOnly screen;
  apple2helpers::TranscriptPause transcript;
};

}  // namespace

void Interpreter::Interactive() {
  if (children_) {
    children_->Interactive();
    return;
  }
  // A program run by name has ended, however it stopped, once its interpreter is at the prompt: typed lines belong
  // to the parent again.
  if (exitOnEnd_ && !parent_.expired()) {
    ReturnToParent();
    return;
  }
  if (IsRemote()) {
    editor_.SetNeedsPrompt(false);
    return;
  }
  (void)WaitForWorld();
  auto [text, hasText] = GetHUDLayerByID("TEXT");
  if (hasText && text && text->Control) apple2helpers::TextShowCursor(*this);
  if (IsRunning() || IsRunningDirect() || settings::PBState[static_cast<size_t>(memIndex_)]) return;
  // A slot whose text layer has gone fails here on every turn, not only when a key comes.
  (void)dialect_->GetColumns(*this);
  if (editor_.NeedsPrompt()) {
    const EditorDrawing drawing;
    editor_.SetNeedsPrompt(false);
    if (hasText && text && text->Control) {
      text->Control->NLIN();
      if (!prompt_.empty()) text->Control->Put(static_cast<unsigned char>(prompt_[0]));
      SaveCPOS();
      editor_.Redraw();
    }
    editor_.NewCompletionList();
  }
  const int slot = static_cast<int>(memIndex_);
  if (memory_.KeyBufferSize(slot) == 0) {
    // Said once what was typed has been taken, so the line stays on the screen; the tone sounded at once.
    if (const uint64_t refused = memory_.KeyBufferTakeRefused(slot)) {
      const EditorDrawing drawing;
      editor_.DrawWithoutCursor();
      PutStr("\r\nKey buffer full: " + std::to_string(refused) + " keys refused\r\n");
      editor_.SetNeedsPrompt(true);
    }
    Wait(5'000'000);
    return;
  }
  // Typed keys come in real time into a buffer of 16 and the executor rests between turns: every key waiting is
  // taken in this turn, up to the end of a line, so quick typing never outruns the turns.
  for (int n = 0; n < memory::cell::KeyBufferLength; n++) {
    const uint64_t code = memory_.KeyBufferGet(slot);
    if (code == 0) return;
    EditKey(code, std::max<int64_t>(1, dialect_->GetColumns(*this)));
    if (code == 10 || code == 13) return;
  }
}

bool Interpreter::AwaitsKey() {
  if (children_) return children_->AwaitsKey();
  const int slot = static_cast<int>(memIndex_);
  return !IsRemote() && !IsRunning() && !IsRunningDirect() && !settings::PBState[static_cast<size_t>(slot)] &&
         !editor_.NeedsPrompt() && memory_.KeyBufferSize(slot) == 0;
}

bool Interpreter::HasKeysToEdit() {
  if (children_) return children_->HasKeysToEdit();
  const int slot = static_cast<int>(memIndex_);
  return !IsRemote() && !IsRunning() && !IsRunningDirect() && !settings::PBState[static_cast<size_t>(slot)] &&
         memory_.KeyBufferSize(slot) > 0;
}

void Interpreter::EditKey(uint64_t code, int64_t columns) {
  // The entered line may print to the channel once it runs.
  if (code == 10 || code == 13) {
    EndOfLine(code == 13);
    return;
  }
  const EditorDrawing drawing;
  if (code == memory::key::ShiftInsert || code == memory::key::Paste) {
    auto clip = apple2helpers::ReadClipboardPrefix();
    if (!clip.Ok()) return;
    // Typed in as keys where the paste key was, ahead of those typed after it; what the key buffer has no room
    // for, and what the clipboard held past the reader's cap, is refused.
    (void)memory_.KeyBufferInsertRunes(static_cast<int>(memIndex_), apple2helpers::PasteKeys(clip->text), clip->more);
    return;
  }
  editor_.Key(code, columns);
}

void Interpreter::EndOfLine(bool setPrompt) {
  {
    const EditorDrawing drawing;
    editor_.DrawWithoutCursor();
    PutStr("\r\n");
  }
  apple2helpers::Transcribe(runestring::Cast(prompt_.substr(0, 1)).Runes + editor_.Buffer().Runes + U"\r\n");
  if (editor_.Buffer().Length() == 0) {
    editor_.EnteredEmpty();
    return;
  }
  if (setPrompt) editor_.SetNeedsPrompt(true);
  const runestring::RuneString line = editor_.Buffer();
  const std::string text = line.String();
  if (!settings::DONTLOG.load(std::memory_order_relaxed))
    if (auto conn = api::CONN()) conn->LogMessage("UKL", LoggableLine(text));
  // A typed line can be stopped with the break key, whatever the start or a program left.
  breakable_ = true;
  Parse(text);
  editor_.Entered(line);
}

void Interpreter::DoPrompt() {
  if (!prompt_.empty()) PutStr(prompt_.substr(0, 1));
  SaveCPOS();
}

EditorScreen::Window Interpreter::EditorSide::GetRealWindow() { return i_.dialect_->GetRealWindow(i_); }

std::pair<int64_t, int64_t> Interpreter::EditorSide::GetRealCursorPos() { return i_.dialect_->GetRealCursorPos(i_); }

void Interpreter::EditorSide::SetRealCursorPos(int64_t x, int64_t y) { i_.dialect_->SetRealCursorPos(i_, x, y); }

void Interpreter::EditorSide::ClearToBottom() { i_.dialect_->ClearToBottom(i_); }

void Interpreter::EditorSide::SetShade(uint64_t shade) { apple2helpers::SetShade(i_, shade); }

void Interpreter::EditorSide::SetFGColor(uint64_t colour) { apple2helpers::SetFGColor(i_, colour); }

void Interpreter::EditorSide::SetBGColor(uint64_t colour) { apple2helpers::SetBGColor(i_, colour); }

void Interpreter::EditorSide::ShowTextCursor(bool shown) {
  if (shown)
    apple2helpers::TextShowCursor(i_);
  else
    apple2helpers::TextHideCursor(i_);
}

void Interpreter::EditorSide::TEXT40() { apple2helpers::TEXT40(i_); }

TextLook Interpreter::EditorSide::Look() {
  const types::TextBuffer& t = apple2helpers::TEXT(i_);
  return {.buffer = &t,
          .look = {static_cast<uint64_t>(t.Font), static_cast<uint64_t>(t.Attribute), t.FGColor, t.BGColor, t.Shade}};
}

bool Interpreter::EditorSide::IsUpperOnly() { return i_.dialect_->IsUpperOnly(); }

std::pair<int64_t, types::TokenListPtr> Interpreter::EditorSide::GetCompletions(const runestring::RuneString& line,
                                                                                int64_t pos) {
  return i_.dialect_->GetCompletions(i_, line, pos);
}

}  // namespace kestrodyn::interpreter
