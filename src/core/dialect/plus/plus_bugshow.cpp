// The detail view of a report: its text, its actions and the mouse.
#include "core/dialect/plus/plus_bugshow.h"

#include <chrono>
#include <ctime>

#include "api/client.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/report_model.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/editor/view_guard.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "fmt/kfmt.h"

namespace kestrodyn::plus {

namespace {

// Rows of the mouse that stand for content lines.
constexpr int64_t kDetailFirstMouseRow = 1, kDetailLastMouseRow = 45;

// A text of several lines from the service: line ends as CR LF, no other control characters.
std::string DetailLines(const std::string& text) {
  // Each line break counts once: the CR of a CR LF pair is skipped and its LF writes the pair,
  // while a lone CR or lone LF also becomes CR LF. "a\r\nb\rc" therefore gives three lines, not
  // four.
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  // The filter runs last because it keeps CR and LF, so the line ends just written survive it.
  return PrintableServiceText(out);
}

}  // namespace

// Splits the time into whole seconds for the calendar part and a nanosecond remainder for the
// fraction, which is left out when it is zero.
std::string ReportTimeText(filerecord::BugTime t) {
  const auto since = t.time_since_epoch();
  // Rounding down rather than toward zero keeps the remainder between 0 and 999999999 even before
  // 1970: half a second before the epoch is second -1 plus 500000000 ns.
  auto secs = std::chrono::floor<std::chrono::seconds>(since);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs).count();
  const std::time_t whole = static_cast<std::time_t>(secs.count());
  std::tm tm{};
  gmtime_r(&whole, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  std::string out = buf;
  if (nanos != 0) {
    std::string frac = std::to_string(nanos);
    // Leading zeros restore the place value before trailing ones are cut: 5000000 ns becomes
    // "005000000" and prints as ".005".
    frac.insert(0, 9 - frac.size(), '0');
    out += "." + frac.substr(0, frac.find_last_not_of('0') + 1);
  }
  return out + " +0000 UTC";
}

// Fields of one line go through LineField so that a line break in them cannot start a false row;
// only the body and the comments keep their lines.
std::string DetailText(const filerecord::BugReport& r) {
  std::string out = "ID        : " + std::to_string(r.DefectID) + "\r\n";
  out += "Summary   : " + LineField(r.Summary) + "\r\n";
  out += "State     : " + filerecord::BugStateString(r.State) + "\r\n";
  out += "Assigned  : " + LineField(r.Assigned) + "\r\n";
  out += "Created by: " + LineField(r.Creator) + "\r\n";
  out += "Program   : " + LineField(r.Filename) + "\r\n";
  out += "Path      : " + LineField(r.Filepath) + "\r\n";
  out += "Date      : " + ReportTimeText(r.Created) + "\r\n";
  out += "Body      : " + (r.Body.empty() ? std::string("\r\n(none)") : DetailLines(r.Body)) + "\r\n";
  // Comments are numbered from 1 in the order the report holds them.
  int n = 0;
  for (const filerecord::BugComment& c : r.Comments) {
    out += "\r\nComment #" + std::to_string(++n) + " by " + LineField(c.User) + " at " + ReportTimeText(c.Created) +
           "\r\n   " + DetailLines(c.Content) + "\r\n";
  }
  return out;
}

PlusBugShow::PlusBugShow() {
  Name = "bug.show";
  Named(*this, {{"id", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

std::shared_ptr<PlusBugShow> NewPlusBugShow() { return std::make_shared<PlusBugShow>(); }

Error PlusBugShow::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  bug = CalledReport(*this);
  // Without a report no editor is opened; only the statement form returns the marker, the query
  // form ends without an error.
  if (!bug) return Query ? Error{} : dialect::Reported();
  interfaces::Interpretable* ent = GetEntity();
  editor::ViewGuard guard(*ent, {.metaOff = false, .monitor = true, .ignoreSpecial = false});
  apple2helpers::TEXTMAX(*ent);
  const std::string number = std::to_string(bug->DefectID);
  edit = editor::NewCoreEdit(*ent, "View Bug #" + number, "", false, true);
  editor::CoreEdit& e = *edit;
  e.SetText(DetailText(*bug));
  e.SetColours(15, 8, 15, 1, e.SelFG, e.SelBG);
  // This object has to be the handler before Run starts, since the Escape commands arrive through
  // OnEditorKeypress.
  e.SetEventHandler(this);
  e.Title = "View Bug #" + number + " - Esc + E(x)it, (c)omment, c(l)ose, (r)eassign";
  e.RegisterCommand(memory::key::CtrlShift('Q'), "Quit", true, [](editor::CoreEdit& ed) { ed.Done(); });
  // An Escape left over from an earlier run would otherwise turn the first key of this one into a
  // command.
  escaped_ = false;
  e.Run();
  return {};
}

// Works as a two-key sequence: Escape arms escaped_, and the next key disarms it whether or not it
// names a command.
bool PlusBugShow::OnEditorKeypress(editor::CoreEdit& e, int32_t key) {
  if (key == memory::key::Escape) {
    escaped_ = true;
    return true;
  }
  if (!escaped_ || !bug) return false;
  escaped_ = false;
  const std::string user = api::CONN()->Username();
  // Capitals are folded to small letters, so 'X' (88) becomes 'x' (120) and both work.
  switch (key >= 'A' && key <= 'Z' ? key + 32 : key) {
    case 'x':
      e.Done();
      return true;
    case 'c':
      // An empty answer leaves the report unchanged and sends nothing.
      if (const std::string text = e.GetCRTLine("Comment: "); !text.empty()) {
        // The change is made in the local copy first, because Refresh sends whatever bug holds.
        ChangeReport(*bug, ReportChange::Comment, user, ReportNow(), text);
        Refresh(e);
      }
      return true;
    case 'l':
      ChangeReport(*bug, ReportChange::ListClose, user, ReportNow());
      Refresh(e);
      return true;
    case 'r':
      ChangeReport(*bug, ReportChange::Reassign, user, ReportNow(), e.GetCRTLine("Reassign to: "));
      Refresh(e);
      return true;
    default:
      return false;
  }
}

void PlusBugShow::Refresh(editor::CoreEdit& e) {
  (void)SendReport(*e.Int, *bug);
  auto [fetched, err] = api::CONN()->GetBugByID(bug->DefectID);
  // Only a fetched report with the same id replaces the copy; after a failed fetch the locally
  // changed one stays on display.
  if (!err && fetched && fetched->DefectID == bug->DefectID) bug = std::move(fetched);
  e.SetText(DetailText(*bug));
  e.Display();
}

void PlusBugShow::OnMouseMove(editor::CoreEdit& e, int64_t column, int64_t row) {
  kfmt::Printf("Mouse at (%d, %d)\n", column, row);
  if (row < kDetailFirstMouseRow || row > kDetailLastMouseRow) return;
  const int64_t line = e.Voffset + row - 1;
  // A short text does not fill the panel, so rows below its end are ignored.
  if (line < 0 || line >= static_cast<int64_t>(e.GetContent().size())) return;
  e.GotoLine(line);
  e.Display();
}

}  // namespace kestrodyn::plus
