// The help browser: ".hlp" pages shown in a read-only editor on the slot's monitor text layer, with headings,
// bullets and links drawn from their mark-up while each line is shown, and a history of the pages left.
//
//   HelpPresent(ent);                                             // the quick-help page, from the help-request cell
//   HelpController h("Help System", "dialect/fp", "/boot/help");  // a command's own first page
//   h.Do(ent);                                                    // until Escape with an empty history, or Quit
//
// Page mark-up: "==" at the start makes a heading, "*" first a bullet, "[[target|label]]" or "[[target]]" a link
// to the page "target" (".hlp" added when it has no extension, the help folder put before a name without "/").
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/editor/core_edit.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::control {

// One link of a page line: the plain columns its label covers.
struct HelpItem {
  std::string Label{};
  int64_t Line = 0, X0 = 0, X1 = 0;
  std::string Target{};

  bool IsPresent(int64_t line, int64_t column) const { return Line == line && X0 <= column && column <= X1; }
};

// A page left by following a link, as the editor showed it.
struct HelpPos {
  int64_t Voffset = 0, Hoffset = 0, Line = 0, Column = 0;
  std::string Filename{};
  std::vector<runestring::RuneString> Content{};
};

class HelpController final : public editor::CoreEditListener {
 public:
  static constexpr char kMissing[] = "Oh, where oh where did my little help go!";
  // Pages are read up to this size (ours).
  static constexpr size_t kMaxPageBytes = 16u << 20;

  HelpController(std::string title, std::string defaultfile, std::string helpbase);

  void Do(interfaces::Interpretable& ent);
  // The page's text; on failure kMissing and the reason.
  std::pair<std::string, Error> LoadText(const std::string& name);
  void NewStack(const std::string& text, const std::string& target);
  void Push();
  void Pop();
  // first and last -1: the lines the window shows.
  std::optional<HelpItem> NextLink(int64_t line, int64_t column, int64_t first, int64_t last);
  std::optional<HelpItem> PrevLink(int64_t line, int64_t column, int64_t first, int64_t last);
  std::optional<HelpItem> LinkAtPos(int64_t line, int64_t column) const;
  editor::HRec ProcessHighlight(int64_t line, const runestring::RuneString& stored);
  runestring::RuneString Recombine(int64_t line, const editor::HRec& rec);
  void HelpQuitFunc(editor::CoreEdit& e);

  void OnEditorBegin(editor::CoreEdit& e) override;
  void OnEditorChange(editor::CoreEdit&) override {}
  void OnEditorExit(editor::CoreEdit& e) override;
  bool OnEditorKeypress(editor::CoreEdit& e, int32_t key) override;
  void OnEditorMove(editor::CoreEdit&) override {}
  void OnMouseClick(editor::CoreEdit& e, bool left, bool right) override;
  void OnMouseMove(editor::CoreEdit& e, int64_t column, int64_t row) override;

  std::unique_ptr<editor::CoreEdit> edit;
  std::string title;
  std::string helpbase;
  std::string defaultfile;
  std::string filename;
  std::map<int64_t, std::vector<HelpItem>> links;
  int64_t mouseLine = 0, mouseCol = 0;
  std::vector<HelpPos> stack;

 private:
  void Follow();
  // The window's lines for a first or last of -1.
  std::pair<int64_t, int64_t> Window(int64_t first, int64_t last) const;
  const std::vector<HelpItem>& LinksOf(int64_t line);
};

// Opens the quick-help page of the help folder (the setting HelpBase) with a new history.
void HelpPresent(interfaces::Interpretable& ent);

}  // namespace kestrodyn::control
