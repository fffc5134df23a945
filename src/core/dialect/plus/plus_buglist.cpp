// The report list: its rows, its keys and hooks, the mouse, and the detail view it opens.
#include "core/dialect/plus/plus_buglist.h"

#include <algorithm>

#include "api/client.h"
#include "core/dialect/plus/plus_bugshow.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/support.h"
#include "core/editor/view_guard.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "fmt/kfmt.h"
#include "utils/utf8.h"

namespace kestrodyn::plus {

namespace {

// Shows the fetched reports as text in an editor view and keeps at most one of them selected.
// FunctionExecute sets up the view and runs it; the editor then calls back into the listener
// methods. They share list and bug, an index into it that OnEditorMove derives from the cursor
// line. Letter keys and hooks go through Change, which alters the report, sends it and calls
// Refresh; Refresh replaces list and text together and works out the selection anew. A left click
// on a row moves the cursor and queues Return, so the mouse opens the detail view through the key
// handler.
constexpr int64_t kListLastMouseRow = 45;

// The text left-aligned in at least width characters; a longer one is not cut.
std::string ListColumn(std::string text, size_t width) {
  // Counts decoded characters, not bytes: one two-byte letter at width 3 gets two spaces.
  const size_t shown = utils::DecodeUTF8(text).size();
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

}  // namespace

std::string ListText(const std::vector<filerecord::BugReport>& reports) {
  if (reports.empty()) return "No bugs either created by or assigned to you.\r\n";
  // The widths 5, 10, 10, 3, 3 and 40 with five spaces between them make a row of 76 characters,
  // unless a field is longer.
  const auto row = [](std::string id, std::string state, std::string assigned, std::string com, std::string att,
                      std::string summary) {
    return ListColumn(std::move(id), 5) + " " + ListColumn(std::move(state), 10) + " " + ListColumn(std::move(assigned), 10) + " " +
           ListColumn(std::move(com), 3) + " " + ListColumn(std::move(att), 3) + " " + ListColumn(std::move(summary), 40) + "\r\n";
  };
  std::string out = row("ID", "State", "Assigned", "Com", "Att", "Summary");
  // Each report has to fill exactly one line, because OnEditorMove turns the cursor line straight
  // into an index.
  for (const filerecord::BugReport& r : reports) {
    out += row(std::to_string(r.DefectID), filerecord::BugStateString(r.State), LineField(r.Assigned),
               std::to_string(r.Comments.size()), std::to_string(r.Attachments.size()), LineField(r.Summary));
  }
  return out;
}

PlusBugList::PlusBugList(filerecord::BugType type) : Type(type) {
  Name = "EXIT";
  Stack->Open = true;
}

std::string PlusBugList::Kind() const { return filerecord::BugTypeString(Type); }

Error PlusBugList::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (!show) show = NewPlusBugShow();
  // The interpreter of this run: the one of an earlier run may be gone since.
  show->SetEntity(ent);
  editor::ViewGuard guard(*ent, {.metaOff = false, .monitor = true, .ignoreSpecial = false});
  apple2helpers::TEXTMAX(*ent);
  edit = editor::NewCoreEdit(*ent, Kind() + " list", "", false, true);
  editor::CoreEdit& e = *edit;
  e.SetColours(15, 8, 15, 1, e.SelFG, e.SelBG);
  // Refresh calls OnEditorMove itself, so the selection is worked out although no handler is
  // attached yet.
  Refresh(e);
  e.SetEventHandler(this);
  e.Title = Kind() + " list ";
  e.Parent = this;
  e.RegisterCommand(memory::key::CtrlShift('Q'), "Quit", true, [](editor::CoreEdit& ed) { ed.Done(); });
  e.RegisterCommand(memory::key::CtrlShift('F'), "Fixed", true,
                    [this](editor::CoreEdit& ed) { Change(ed, ReportChange::Fixed); });
  e.RegisterCommand(memory::key::CtrlShift('C'), "Close", true,
                    [this](editor::CoreEdit& ed) { Change(ed, ReportChange::ListClose); });
  e.RegisterCommand(memory::key::CtrlShift('A'), "Assign", true, [this](editor::CoreEdit& ed) {
    // Without this test the prompt would come up even when there is no report to assign.
    if (bug) Change(ed, ReportChange::Reassign, ed.GetCRTLine("Reassign to: "));
  });
  e.Run();
  guard.Release();
  PushNumber(*this, 1);
  return {};
}

void PlusBugList::Refresh(editor::CoreEdit& e) {
  Result<std::vector<filerecord::BugReport>> fetched = api::CONN()->GetBugList(Type);
  // A failed fetch leaves an empty list, which shows the same line as having no reports.
  list = fetched.Ok() ? std::move(*fetched) : std::vector<filerecord::BugReport>{};
  e.SetText(ListText(list));
  // Has to follow the new list and text: an index kept from a longer list could point past the
  // end.
  OnEditorMove(e);
}

void PlusBugList::Change(editor::CoreEdit& e, ReportChange change, const std::string& text) {
  if (!bug) return;
  // This refers into list, which Refresh replaces, so it must not be used after that call.
  filerecord::BugReport& report = list[*bug];
  ChangeReport(report, change, api::CONN()->Username(), ReportNow(), text);
  (void)SendReport(*e.Int, report);
  Refresh(e);
}

bool PlusBugList::OnEditorKeypress(editor::CoreEdit& e, int32_t key) {
  if (!bug) return false;
  static constexpr struct {
    int32_t key;
    ReportChange change;
  } kListKeys[] = {{'c', ReportChange::ListClose}, {'t', ReportChange::Test}, {'f', ReportChange::Working},
                   {'o', ReportChange::Open}};
  // Folds capitals by adding 32: 'C' is 67 and becomes 99, which is 'c'. Other keys pass
  // unchanged.
  const int32_t lower = key >= 'A' && key <= 'Z' ? key + 32 : key;
  for (const auto& k : kListKeys) {
    // Change may clear the selection, but a letter is not Return, so the block below still runs
    // with the selection tested at the top.
    if (k.key == lower) Change(e, k.change);
  }
  if (key == memory::key::Return) {
    types::TokenList id;
    id.Open = true;
    id.Push(types::NewToken(types::TokenType::NUMBER, std::to_string(list[*bug].DefectID)));
    (void)show->FunctionExecute(id);
    // The detail view gave the screen back; this view's guard still holds it and gives it back at the end.
    apple2helpers::MonitorPanel(*e.Int, true);
    apple2helpers::TEXTMAX(*e.Int);
    // Fetches again, so that changes made while the detail view was open show up.
    Refresh(e);
  }
  return false;
}

void PlusBugList::OnEditorMove(editor::CoreEdit& e) {
  const int64_t n = e.GetLine();
  if (n >= 1 && n <= static_cast<int64_t>(list.size())) {
    bug = static_cast<size_t>(n - 1);
    e.Title = Kind() + " list (" + std::to_string(list[*bug].DefectID) + " selected) - Enter: SHOW";
  } else {
    bug.reset();
    e.Title = Kind() + " list - None selected";
  }
}

void PlusBugList::OnMouseClick(editor::CoreEdit& e, bool left, bool right) {
  kfmt::Printf("Mouse Buttons at (%v, %v)\n", left, right);
  if (!left) return;
  memory::MemoryMap& mm = e.Int->GetMemoryMap();
  const int slot = SlotOf(*e.Int);
  // Capped while still unsigned; a huge value could otherwise turn negative in the cast and pass
  // as a list row.
  const auto row = static_cast<int64_t>(std::min<uint64_t>(e.MY, 1u << 20));
  if (row == 0) {
    mm.KeyBufferAdd(slot, memory::key::PageUp);
  } else if (row <= kListLastMouseRow) {
    const int64_t line = e.Voffset + row - 1;
    if (line >= static_cast<int64_t>(e.GetContent().size())) return;
    e.GotoLine(line);
    // Sets the selection before the queued Return is handled; after a click on the heading there
    // is none, and that Return opens nothing.
    OnEditorMove(e);
    mm.KeyBufferAdd(slot, memory::key::Return);
    kfmt::Println("Clicky");
  } else {
    mm.KeyBufferAdd(slot, memory::key::PageDown);
  }
}

void PlusBugList::OnMouseMove(editor::CoreEdit&, int64_t column, int64_t row) {
  kfmt::Printf("Mouse at (%d, %d)\n", column, row);
}

}  // namespace kestrodyn::plus
