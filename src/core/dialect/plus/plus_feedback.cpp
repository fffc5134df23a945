// The feedback editor: its hooks, keys and prompts, and the report it files.
#include "core/dialect/plus/plus_feedback.h"

#include "api/client.h"
#include "core/dialect/plus/report_model.h"
#include "core/dialect/reported.h"
#include "core/editor/view_guard.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "filerecord/file_record.h"
#include "runestring/rune_string.h"
#include "utils/utf8.h"

namespace kestrodyn::plus {

namespace {

// Runs a text editor on the slot's screen and files what was typed as a bug report. RunFeedback
// builds the editor, registers the handlers and calls Run; the handlers reach the view through the
// editor's Parent and leave their verdict in save. Once Run returns, the text goes through
// FeedbackText to CreateFeedback only if save is set. The other shared flag is Changed, cleared
// when the editor begins and raised by editing steps, which decides whether Quit asks first.
constexpr int64_t kFeedbackCursorColumn = 0x24, kFeedbackCursorRow = 0x25;

// The cast is unchecked, so Parent must hold a FeedbackView pointer, which RunFeedback stores
// before Run.
FeedbackView& FeedbackOf(editor::CoreEdit& e) { return *static_cast<FeedbackView*>(e.Parent); }

// The text cursor on the row below the editing area.
void BelowText(editor::CoreEdit& e, int64_t column) {
  // With ReservedTop 2 and Height 20 the text fills rows 2 to 21, and this gives row 22.
  e.Int->SetMemory(kFeedbackCursorRow, static_cast<uint64_t>(e.ReservedTop + e.Height));
  e.Int->SetMemory(kFeedbackCursorColumn, static_cast<uint64_t>(column));
}

// The editor's own line and history steps leave Changed alone; here they count as changes, so Quit asks.
template <class Step>
void Changing(editor::CoreEdit& e, Step step) {
  step();
  e.Changed = true;
}

// The text to send, lines joined by CR LF: a line shown all in the editor's own colours goes as plain text (the
// editor marks typed characters with codes that restate them), any other with its colour codes.
std::string FeedbackText(editor::CoreEdit& e) {
  runestring::RuneString sample;
  sample.Runes = U"x";
  // The sample carries no codes, so its first colour rune is the one that uncoloured text gets.
  const char32_t plain = e.ProcessHighlight(0, sample).Colour.Runes.at(0);
  std::string out;
  for (size_t i = 0; i < e.Content.size(); i++) {
    if (i > 0) out += "\r\n";
    const editor::HRec shown = e.ProcessHighlight(static_cast<int64_t>(i), e.Content[i]);
    // If plain is p, the colours "ppp" find no other rune and the shown text is sent; "ppq" finds
    // one, so the raw runes go with their codes. An empty line counts as plain.
    const bool own = shown.Colour.Runes.find_first_not_of(plain) == std::u32string::npos;
    for (char32_t c : own ? shown.Data.Runes : e.Content[i].Runes) utils::AppendUTF8(out, c);
  }
  return out;
}

}  // namespace

Error CreateFeedback(interfaces::Interpretable& ent, const std::string& summary, const std::string& body) {
  const std::shared_ptr<api::Client> conn = api::CONN();
  const std::string user = conn->Username();
  const std::string disk = ent.GetDiskImage();
  // For user ann an empty summary becomes "Feedback from ann"; with disk image a.dsk the body gets
  // a first line "Disk image: a.dsk".
  filerecord::BugReport report =
      NewReport(filerecord::BugTypeBug, summary.empty() ? "Feedback from " + user : summary,
                disk.empty() ? body : "Disk image: " + disk + "\r\n" + body, user, ReportNow());
  const filerecord::FileRecord& loaded = ent.GetFileRecord();
  report.Filename = loaded.FileName;
  report.Filepath = loaded.FilePath;
  return conn->CreateUpdateBug(report);
}

void FeedbackView::OnEditorBegin(editor::CoreEdit& e) {
  e.Int->PutStr("\x07");
  // Cleared here so that an untouched editor quits without a question.
  e.Changed = false;
}

void FeedbackView::OnEditorExit(editor::CoreEdit& e) { apple2helpers::Clearscreen(*e.Int); }

// Delete and Insert act and still return false; true comes back only from the paste and from a
// colour or shade code.
bool FeedbackView::OnEditorKeypress(editor::CoreEdit& e, int32_t key) {
  switch (key) {
    case memory::key::Delete:
      Changing(e, [&] { e.DeleteCurrentLine(); });
      return false;
    case memory::key::Insert:
      e.Overwrite = !e.Overwrite;
      return false;
    case memory::key::ShiftInsert:
      // The clipboard goes in at the cursor; it never waits in the command line to be run at the prompt.
      FeedBackPaste(e);
      return true;
    default:
      break;
  }
  if (!textMode) return false;
  const auto fg = static_cast<int32_t>(editor::kCodeForeground), bg = static_cast<int32_t>(editor::kCodeBackground),
             shade = static_cast<int32_t>(editor::kCodeShade);
  // The ranges are half open: fg + 3 sets foreground 3, while fg + 16 is left to the later tests.
  if (key >= fg && key < fg + 16) {
    e.InsFGColor = key - fg;
  } else if (key >= bg && key < bg + 16) {
    e.InsBGColor = key - bg;
  } else if (key >= shade && key < shade + 8) {
    // The low three bits equal key - shade only while kCodeShade is a multiple of 8.
    e.SetShade(key & 7);
  } else {
    return false;
  }
  return true;
}

Error FeedbackView::RunFeedback(interfaces::Interpretable& ent, int64_t row,
                                const std::function<void(editor::CoreEdit&)>& more) {
  ent.SetBuffer(runestring::RuneString{});
  // The view can be run more than once; a save left from an earlier run would send text that the
  // user chose to drop.
  save = false;
  textMode = true;
  // Taken before the screen is switched and cleared, so that the state from before comes back.
  editor::ViewGuard guard(ent, {.metaOff = false, .monitor = true, .ignoreSpecial = true});
  apple2helpers::TEXTMAX(ent);
  apple2helpers::Clearscreen(ent);
  // The view keeps the editor after Run, since FeedbackText still reads its lines; the next run
  // replaces it.
  edit = editor::NewCoreEdit(ent, "EDIT (F2=Accept Changes, ESC=Cancel)", "", true, false);
  editor::CoreEdit& e = *edit;
  e.ShowSwatch = true;
  e.SetColours(15, 2, 15, 6, 12, 2);
  e.Title = "Please enter your feedback... ";
  const struct {
    char letter;
    const char* description;
    editor::CoreEditFunc handler;
  } hooks[] = {
      {'Q', "Quit", FeedBackExit},    {'K', "Kill", FeedBackCut},      {'U', "Unkill", FeedBackUncut},
      {'O', "Save", FeedBackSave},    {'Y', "Redo", FeedBackRedo},     {'Z', "Undo", FeedBackUndo},
      {'S', "Select", FeedBackSelect}, {'C', "Copy", FeedBackCopy},     {'X', "Cut", FeedBackCutSel},
      {'V', "Paste", FeedBackPaste},  {'W', "Where", FeedBackFind},    {'E', "Chars", FeedBackChar},
  };
  for (const auto& h : hooks) e.RegisterCommand(memory::key::CtrlShift(h.letter), h.description, true, h.handler);
  // Parent is not set yet, so more may register commands but must not call FeedbackOf.
  if (more) more(e);
  e.Parent = static_cast<FeedbackView*>(this);
  e.ShowColor = true;
  e.ShowOverwrite = true;
  e.SetEventHandler(this);
  if (row > 0) e.GotoLine(row);
  e.Run();
  // Released before the result is printed, so the message lands on the slot's own screen.
  guard.Release();
  if (!save) return {};
  if (Error err = CreateFeedback(ent, "", FeedbackText(e))) {
    ent.PutStr("Feedback not sent: " + err.Text() + "\r\n");
    return dialect::Reported();
  }
  ent.PutStr("Your feedback has been sent...\r\n");
  return {};
}

void FeedBackExit(editor::CoreEdit& e) {
  // Unchanged text closes at once with save still false, so nothing is sent.
  if (!e.Changed) {
    e.Done();
    return;
  }
  BelowText(e, 1);
  const editor::CoreEditHooks choices = {
      {'Y', {.Key = 'Y', .Description = "Yes"}},
      {'N', {.Key = 'N', .Description = "No"}},
      {'C', {.Key = 'C', .Description = "Cancel"}},
  };
  const editor::CoreEditHook answer = e.Choice("Save and send your feedback?", choices);
  // N closes with save still false; Cancel matches neither test, so editing goes on.
  if (answer.Key == 'Y') FeedbackOf(e).save = true;
  // A restart request answers with key 0 and leaves the editor, which then ends without sending.
  if (answer.Key == 'Y' || answer.Key == 'N') e.Done();
}

// Asks nothing and ignores Changed, so an untouched, empty text is sent too.
void FeedBackSave(editor::CoreEdit& e) {
  FeedbackOf(e).save = true;
  e.Done();
}

void FeedBackCut(editor::CoreEdit& e) {
  Changing(e, [&] { e.CutLine(); });
}

void FeedBackUncut(editor::CoreEdit& e) {
  Changing(e, [&] { e.UncutLines(); });
}

void FeedBackUndo(editor::CoreEdit& e) {
  // A step that leaves the pointer where it was did nothing, and must not make Quit ask; Redo does
  // the same.
  const int64_t before = e.UndoPointer;
  e.Undo();
  if (e.UndoPointer != before) e.Changed = true;
}

void FeedBackRedo(editor::CoreEdit& e) {
  const int64_t before = e.UndoPointer;
  e.Redo();
  if (e.UndoPointer != before) e.Changed = true;
}

void FeedBackSelect(editor::CoreEdit& e) { e.SelectMode(!e.SelMode); }

void FeedBackCopy(editor::CoreEdit& e) {
  e.CopySelection();
  e.SelectMode(false);
}

void FeedBackCutSel(editor::CoreEdit& e) {
  // The copy must come first, since the deletion removes the text it takes.
  e.CopySelection();
  Changing(e, [&] { e.DelSelection(); });
  e.SelectMode(false);
}

void FeedBackPaste(editor::CoreEdit& e) {
  // A selection is replaced by the clipboard's text; Changed is raised even if nothing was pasted.
  Changing(e, [&] {
    e.DelSelection();
    e.SelectMode(false);
    e.Paste();
  });
}

void FeedBackFind(editor::CoreEdit& e) {
  interfaces::Interpretable& ent = *e.Int;
  BelowText(e, 0);
  apple2helpers::ClearToBottom(ent);
  const std::string typed = e.GetCRTLine("Find (" + e.SearchTerm + "):");
  // An empty entry still searches when an earlier term exists, the one shown in the prompt.
  if (!typed.empty() || !e.SearchTerm.empty()) {
    const auto [line, column] = e.SearchForward(typed);
    if (line >= 0) {
      e.GotoLine(line);
      e.GotoColumn(column);
    } else {
      memory::MemoryMap& mm = ent.GetMemoryMap();
      // The background colour is put back afterwards, so the dark one lasts only for the beep.
      const auto [r, g, b, a] = mm.GetBGColor();
      mm.SetBGColor(20, 20, 20, 255);
      apple2helpers::BeepError(ent);
      mm.SetBGColor(r, g, b, a);
    }
  }
  BelowText(e, 0);
  apple2helpers::ClearToBottom(ent);
}

int64_t GetCharacter(const std::string& prompt, editor::CoreEdit& e) {
  std::vector<editor::GridItem> items;
  items.reserve(128);
  // Gives 128 items; each ID is the character code itself, so the choice can be inserted without a
  // lookup.
  for (char32_t code = 1024; code < 1152; code++)
    items.push_back({.FG = 15, .BG = 2, .ID = code, .Label = utils::EncodeUTF8(std::u32string(1, code))});
  return e.GridChooser(prompt, items, 22, 4, 3, 2);
}

void FeedBackChar(editor::CoreEdit& e) {
  const int64_t code = GetCharacter("Character:", e);
  // Escape gives -1, which the casts below would turn into a huge character code.
  if (code < 0) return;
  if (e.Overwrite) {
    e.CursorOverwriteChar(static_cast<char32_t>(code));
  } else {
    e.CursorInsertChar(static_cast<char32_t>(code));
  }
}

PlusFeedback::PlusFeedback() {
  Name = "VIDEOMODE";
  MinParams = 0;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusFeedback::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  // Row 0 skips the jump to a line, and the null function adds no hooks.
  return RunFeedback(*ent, 0, nullptr);
}

}  // namespace kestrodyn::plus
