// The help browser: loading pages, their mark-up decoded into colours and links, moving between links, following
// them and going back.
#include "core/hardware/control/help_controller.h"

#include <algorithm>
#include <limits>

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/settings/settings.h"
#include "files/file_layer.h"
#include "files/path.h"
#include "fmt/kfmt.h"
#include "utils/utf8.h"

namespace kestrodyn::control {

namespace {

using editor::CoreEdit;
using editor::HRec;
using runestring::RuneString;

// These marks stand for a leading "*" and the colour shared by bullets and headings. A colour cell
// packs foreground + 16 * background, so mark colour 13 on background 2 is 13 + 32 = 45.
constexpr char32_t kBullet = 0x45D;
constexpr uint32_t kMarkColour = 13;
// A start column meaning "from the line's last column". PrevLink turns it into a real column once
// it knows the line's length.
constexpr int64_t kLineEnd = std::numeric_limits<int64_t>::max();

// Cuts blanks from both ends and encodes the rest as UTF-8. A string of blanks alone gives "",
// which the npos test has to catch before substr is asked to start there.
std::string Trimmed(const std::u32string& s) {
  const std::u32string pad = U" \t\r\n";
  const size_t from = s.find_first_not_of(pad);
  if (from == std::u32string::npos) return "";
  return utils::EncodeUTF8(s.substr(from, s.find_last_not_of(pad) - from + 1));
}

}  // namespace

HelpController::HelpController(std::string t, std::string first, std::string base)
    : title(std::move(t)), helpbase(std::move(base)), defaultfile(std::move(first)), filename(defaultfile) {}

// With the base "/boot/help", "dialect/fp" becomes "/boot/help/dialect/fp.hlp", while a name
// starting with "/" keeps its own folder. A failed read still returns text to show: Do displays it
// as the page, Follow looks at the error and drops it.
std::pair<std::string, Error> HelpController::LoadText(const std::string& name) {
  std::string full = name.starts_with("/") ? name : helpbase + "/" + name;
  if (files::GetExt(full).empty()) full += ".hlp";
  kfmt::Printf("Looking for file: %s\n", full);
  auto rec = files::Layer()->ReadBytesViaProvider(files::GetPath(full), files::GetFilename(full), kMaxPageBytes);
  if (!rec.Ok()) return {kMissing, rec.Err()};
  return {std::string(rec->Content.begin(), rec->Content.end()), {}};
}

// Decodes one stored line in a single pass and replaces the line's entry in links, so a redraw
// never piles up duplicates. Link columns count shown characters, not stored ones: "See
// [[intro|Start]] now" shows "See Start now" and records a link with X0 = 4 and X1 = 8. NextLink
// and PrevLink also call this through LinksOf just to refresh the links.
HRec HelpController::ProcessHighlight(int64_t line, const RuneString& stored) {
  const auto fg = static_cast<uint32_t>(edit->FGColor), bg = static_cast<uint32_t>(edit->BGColor);
  const auto sel = static_cast<uint32_t>(edit->SelBG);
  HRec out;
  std::vector<HelpItem> found;
  std::u32string text;
  bool inLink = false;
  int headingMarks = 0;
  char32_t prev = 0;
  for (size_t i = 0; i < stored.Runes.size(); prev = stored.Runes[i], i++) {
    const char32_t c = stored.Runes[i];
    std::u32string& data = out.Data.Runes;
    std::u32string& colour = out.Colour.Runes;
    // An empty data means nothing is shown yet, so "*" and "=" act as mark-up only at the start of
    // a line. Further on they are plain characters.
    if (c == '*' && data.empty()) {
      data.push_back(kBullet);
      colour.push_back(kMarkColour + 16 * bg);
    } else if (c == '=' && data.empty()) {
      // Leading "=" signs are counted but not shown. From two on, the plain text of the line takes
      // the heading colour; a single one just disappears.
      headingMarks++;
    } else if (c == '[' && i > 0 && prev == '[' && !inLink) {
      // The first "[" was already put out as plain text, as nothing told it from a lone bracket.
      // It is taken back, with its colour, so that both vectors keep the same length.
      if (!data.empty()) {
        data.pop_back();
        colour.pop_back();
      }
      text.clear();
      inLink = true;
    } else if (c == ']' && i > 0 && prev == ']' && inLink) {
      // The first "]" of the closing pair was collected as link text and is dropped here.
      if (!text.empty()) text.pop_back();
      HelpItem item{.Line = line, .X0 = static_cast<int64_t>(data.size())};
      const size_t bar = text.find(U'|');
      if (bar != std::u32string::npos) {
        // Only the part between the first and second bar is the label: "a|b|c" gives target "a"
        // and label "b". Without a second bar, npos as the count takes the rest.
        const size_t second = text.find(U'|', bar + 1);
        item.Target = Trimmed(text.substr(0, bar));
        item.Label = Trimmed(text.substr(bar + 1, second == std::u32string::npos ? second : second - bar - 1));
      } else {
        item.Target = item.Label = Trimmed(text);
      }
      const std::u32string label = utils::DecodeUTF8(item.Label);
      // X1 is inclusive. An empty label gives X1 = X0 - 1, a range that IsPresent never matches
      // and that both link searches skip.
      item.X1 = item.X0 + static_cast<int64_t>(label.size()) - 1;
      // The link under the editor's cursor or under the mouse position is drawn with its two
      // colours exchanged. This is why a change of mouseLine or mouseCol needs a Display to be
      // seen.
      const bool current = item.IsPresent(edit->Line, edit->Column) || item.IsPresent(mouseLine, mouseCol);
      for (char32_t l : label) {
        data.push_back(l);
        colour.push_back(current ? bg + 16 * sel : sel + 16 * bg);
      }
      found.push_back(std::move(item));
      inLink = false;
    } else if (inLink) {
      text.push_back(c);
    } else {
      data.push_back(c);
      colour.push_back((headingMarks >= 2 ? kMarkColour : fg) + 16 * bg);
    }
  }
  links[line] = std::move(found);
  return out;
}

// Gives back the shown text, from which the bullets, headings and link targets of the mark-up
// can't be rebuilt.
RuneString HelpController::Recombine(int64_t, const HRec& rec) { return rec.Data; }

// Sees only what ProcessHighlight has recorded, so a line that was never decoded has no links
// here.
std::optional<HelpItem> HelpController::LinkAtPos(int64_t line, int64_t column) const {
  auto it = links.find(line);
  if (it == links.end()) return std::nullopt;
  for (const HelpItem& item : it->second)
    if (item.IsPresent(line, column)) return item;
  return std::nullopt;
}

std::pair<int64_t, int64_t> HelpController::Window(int64_t first, int64_t last) const {
  if (first == -1) first = edit->Voffset;
  if (last == -1) last = edit->Voffset + edit->Height - 1;
  return {first, last};
}

// Decodes the line again before handing out its links, so they fit the present content. The line
// must exist, as it isn't checked here, and the items stay good only until that line is decoded
// again.
const std::vector<HelpItem>& HelpController::LinksOf(int64_t line) {
  (void)ProcessHighlight(line, edit->Content[static_cast<size_t>(line)]);
  return links[line];
}

// Column by column the first link found is the one whose first covered column is smallest (NextLink) or whose
// last covered column is largest (PrevLink); among links covering that column the first of the line wins.
std::optional<HelpItem> HelpController::NextLink(int64_t line, int64_t column, int64_t first, int64_t last) {
  std::tie(first, last) = Window(first, last);
  int64_t from = column, startLine = first;
  // From a link at columns 4 to 8 the search goes on at column 9 of the same line. With no link at
  // the position it starts on the window's first line, at the given column.
  if (auto at = LinkAtPos(std::max(line, first), column)) {
    startLine = at->Line;
    from = at->X1 + 1;
  }
  const auto lines = static_cast<int64_t>(edit->Content.size());
  // The start column counts for the first line searched only; later lines are searched from column
  // 0.
  for (int64_t l = startLine; l <= last; l++, from = 0) {
    if (l < 0 || l >= lines) continue;
    const int64_t length = edit->GetLineLength(l);
    const HelpItem* best = nullptr;
    int64_t bestAt = 0;
    for (const HelpItem& item : LinksOf(l)) {
      // The first column of the link not before the start, so a link that began earlier but still
      // covers the start column counts too.
      const int64_t at = std::max(item.X0, from);
      if (item.X0 > item.X1 || at > item.X1 || at >= length) continue;
      if (!best || at < bestAt) {
        best = &item;
        bestAt = at;
      }
    }
    if (best) return *best;
  }
  return std::nullopt;
}

std::optional<HelpItem> HelpController::PrevLink(int64_t line, int64_t column, int64_t first, int64_t last) {
  std::tie(first, last) = Window(first, last);
  int64_t from = column, startLine = last;
  // Mirrors NextLink: from a link at X0 = 4 the search goes on leftwards from column 3, and from
  // one at X0 = 0 it moves to the end of the line above.
  if (auto at = LinkAtPos(std::min(line, last), column)) {
    startLine = at->X0 > 0 ? at->Line : at->Line - 1;
    from = at->X0 > 0 ? at->X0 - 1 : kLineEnd;
  }
  const auto lines = static_cast<int64_t>(edit->Content.size());
  for (int64_t l = startLine; l >= first; l--, from = kLineEnd) {
    if (l < 0 || l >= lines) continue;
    const int64_t length = edit->GetLineLength(l);
    // An empty line gives -1 here, and the test on `at` below then rejects its links.
    const int64_t to = from == kLineEnd ? length - 1 : from;
    const HelpItem* best = nullptr;
    int64_t bestAt = 0;
    for (const HelpItem& item : LinksOf(l)) {
      const int64_t at = std::min(item.X1, to);
      if (item.X0 > item.X1 || at < item.X0 || at < 0) continue;
      if (!best || at > bestAt) {
        best = &item;
        bestAt = at;
      }
    }
    if (best) return *best;
  }
  return std::nullopt;
}

void HelpController::NewStack(const std::string& text, const std::string& target) {
  edit->SubTitle = files::GetFilename(target);
  // The old page must be saved before filename, text and position change, since Push reads them
  // from the controller and the editor.
  Push();
  filename = target;
  edit->SetText(text);
  edit->Line = edit->Column = edit->Hoffset = edit->Voffset = 0;
  edit->Display();
  mouseLine = mouseCol = 0;
}

// Keeps a copy of the page's lines as well as its position, so Pop needs no file access and can't
// fail on a missing page.
void HelpController::Push() {
  stack.push_back(HelpPos{.Voffset = edit->Voffset,
                          .Hoffset = edit->Hoffset,
                          .Line = edit->Line,
                          .Column = edit->Column,
                          .Filename = filename,
                          .Content = edit->Content});
}

// Puts the saved lines straight into the editor, with the scroll and cursor positions they were
// left at. An empty history changes nothing.
void HelpController::Pop() {
  if (stack.empty()) return;
  HelpPos pos = std::move(stack.back());
  stack.pop_back();
  edit->Line = pos.Line;
  edit->Column = pos.Column;
  edit->Voffset = pos.Voffset;
  edit->Hoffset = pos.Hoffset;
  edit->Content = std::move(pos.Content);
  edit->SubTitle = files::GetFilename(pos.Filename);
  filename = pos.Filename;
}

// Works from the mouse position for keys and clicks alike, as Up and Down store the chosen link
// there. The page is loaded before NewStack runs, so a failed load leaves both page and history as
// they were.
void HelpController::Follow() {
  const std::optional<HelpItem> link = LinkAtPos(mouseLine, mouseCol);
  if (!link) return;
  kfmt::Printf("Enter on %s -> %s\n", link->Label, link->Target);
  auto [text, err] = LoadText(link->Target);
  if (err) {
    kfmt::Println("Failed to load document");
    return;
  }
  NewStack(text, link->Target);
}

// Ends the editor whatever the history holds, unlike Escape, which first goes back page by page.
void HelpController::HelpQuitFunc(CoreEdit& e) { e.Done(); }

bool HelpController::OnEditorKeypress(CoreEdit& e, int32_t key) {
  switch (key) {
    case memory::key::Return:
    case memory::key::Space:
      Follow();
      return true;
    case memory::key::Escape:
      if (stack.empty()) {
        e.Done();
      } else {
        Pop();
      }
      return true;
    case memory::key::Up:
    case memory::key::Down: {
      kfmt::Println("tab");
      const bool up = key == memory::key::Up;
      // Called again after paging, this searches the new window, because the -1 bounds are worked
      // out from Voffset at each call.
      auto find = [&] { return up ? PrevLink(mouseLine, mouseCol, -1, -1) : NextLink(mouseLine, mouseCol, -1, -1); };
      std::optional<HelpItem> link = find();
      if (!link) {
        if (up) {
          e.CursorPageUp();
        } else {
          e.CursorPageDown();
        }
        link = find();
      }
      if (link) {
        // Selecting a link moves the mouse position, not the editor's cursor. ProcessHighlight
        // then colours it and Follow can open it.
        mouseLine = link->Line;
        mouseCol = link->X0;
        e.Display();
      }
      return true;
    }
    default:
      return false;
  }
}

void HelpController::OnMouseMove(CoreEdit& e, int64_t column, int64_t row) {
  // The page's first column is the screen's first: only the title bar stands before the first line.
  mouseLine = e.Voffset + row - e.ReservedTop;
  mouseCol = e.Hoffset + column - e.ReservedLeft;
  e.Display();
  e.MouseMoved = true;
}

void HelpController::OnMouseClick(CoreEdit& e, bool left, bool right) {
  kfmt::Printf("Mouse Buttons at (%v, %v)\n", left, right);
  // Only the left button follows links, and clicks on row 0 or from row 46 down are ignored.
  if (!left || e.MY == 0 || e.MY >= 46) return;
  const int64_t line = e.Voffset + static_cast<int64_t>(e.MY) - e.ReservedTop;
  if (line >= static_cast<int64_t>(e.Content.size())) return;
  mouseCol = e.Hoffset + static_cast<int64_t>(e.MX) - e.ReservedLeft;
  mouseLine = line;
  Follow();
}

void HelpController::OnEditorBegin(CoreEdit&) { edit->Int->PutStr("\a"); }

void HelpController::OnEditorExit(CoreEdit&) { apple2helpers::Clearscreen(*edit->Int); }

void HelpController::Do(interfaces::Interpretable& ent) {
  apple2helpers::MonitorPanel(ent, true);
  // The slot's own text screen comes back however the browser ends.
  struct Panel {
    interfaces::Interpretable& ent;
    ~Panel() {
      try {
        apple2helpers::MonitorPanel(ent, false);
      } catch (...) {
        // No text layer to go back to.
      }
    }
  } panel{ent};
  apple2helpers::TEXTMAX(ent);
  // The error is dropped on purpose: when the first page can't be read, the text of kMissing is
  // shown in its place.
  const std::string text = LoadText(defaultfile).first;
  edit = editor::NewCoreEdit(ent, title, text, false, false);
  edit->SubTitle = files::GetFilename(defaultfile);
  filename = defaultfile;
  edit->CursorScrollWindow = true;
  edit->CursorHidden = true;
  // The hooks hold `this`, and the editor belongs to this controller, so they can't outlive it.
  // They are set before Run, which needs them to show decoded lines.
  edit->UserProcessHighlight = [this](int64_t n, const RuneString& s) { return ProcessHighlight(n, s); };
  edit->UserRecombine = [this](int64_t n, const HRec& h) { return Recombine(n, h); };
  edit->SetColours(15, 2, 2, 15, 2, 14);
  edit->SetEventHandler(this);
  edit->RegisterCommand(memory::key::CtrlShift('Q'), "Quit", true, [this](CoreEdit& e) { HelpQuitFunc(e); });
  edit->Run();
}

void HelpPresent(interfaces::Interpretable& ent) {
  HelpController help("Help System", "quickhelp", settings::HelpBase.Get());
  help.Do(ent);
}

}  // namespace kestrodyn::control
