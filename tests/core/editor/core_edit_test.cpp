// The editor's model and screen: text in and out, the stored-line codec, cursor steps and their limits, and what
// the title bar, the content rows and the footer show.
#include "core/editor/core_edit.h"

#include <gtest/gtest.h>

#include "core/memory/key_codes.h"
#include "editor_fixture.h"

namespace kestrodyn::editor {
namespace {

using runestring::RuneString;
using testing::EditorFixture;

RuneString Runes(std::u32string s) { return RuneString{std::move(s)}; }

class CoreEditModel : public EditorFixture {
 protected:
  // Leaves the colours at the editor's own defaults, which the drawing tests rely on.
  std::unique_ptr<CoreEdit> Make(const std::string& text, bool isMutable = true) {
    return NewCoreEdit(*ent, "Title", text, isMutable, false);
  }
};

TEST_F(CoreEditModel, SetTextSplitsLines) {
  // A break at the very end opens no further line. LF then CR counts as two breaks, while CR LF
  // counts as one. The character after \x06 is a colour value even when it is CR or LF, so it must
  // not split the line.
  struct {
    const char* name;
    std::string text;
    std::vector<std::u32string> want;
  } cases[] = {
      {.name = "CR LF pairs", .text = "A\r\nB\r\n", .want = {U"A", U"B"}},
      {.name = "LF then CR", .text = "\n\r", .want = {U"", U""}},
      {.name = "empty", .text = "", .want = {U""}},
      {.name = "empty middle line", .text = "A\n\nB", .want = {U"A", U"", U"B"}},
      {.name = "CR after the colour escape stays", .text = "A\x06\rB", .want = {U"A\x06\rB"}},
      {.name = "LF after the colour escape stays", .text = "A\x06\nB\n", .want = {U"A\x06\nB"}},
      {.name = "UTF-8 characters", .text = "\xC3\xA9t\xC3\xA9", .want = {U"\u00e9t\u00e9"}},
  };
  for (const auto& c : cases) {
    auto e = Make(c.text);
    std::vector<std::u32string> got;
    for (const RuneString& l : e->Content) got.push_back(l.Runes);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST_F(CoreEditModel, GetTextJoinsWithCRLFAndSkipsLeadingEmptyLines) {
  auto e = Make("");
  // Content is set directly, so the result depends on the joining alone. Empty lines are dropped
  // at the front, but kept between lines with text.
  e->Content = {Runes(U""), Runes(U"A")};
  EXPECT_EQ(e->GetText(), "A");
  e->Content = {Runes(U"A"), Runes(U""), Runes(U"B")};
  EXPECT_EQ(e->GetText(), "A\r\n\r\nB");
  e->Content = {Runes(U"\uE102x\uE10F")};
  EXPECT_EQ(e->GetText(), "\xEE\x84\x82x\xEE\x84\x8F") << "the codes travel as UTF-8";
}

TEST_F(CoreEditModel, DecodesAttributeCodes) {
  // A colour value is the foreground plus 16 times the background, with 0x100 for inverse and the
  // shade from bit 16 up. Foreground 15 on background 4 gives 15 + 64 = 79, and foreground 2 on
  // background 1 gives 18. U+E200 switches inverse on and then off again, so B keeps just the
  // shade.
  struct {
    const char* name;
    int64_t fg = 15, bg = 0;
    std::u32string stored;
    std::u32string data;
    std::vector<uint32_t> colours;
  } cases[] = {
      {.name = "plain text takes the base colours", .stored = U"ABC", .data = U"ABC", .colours = {15, 15, 15}},
      {.name = "base background", .fg = 15, .bg = 4, .stored = U"A", .data = U"A", .colours = {15 + 64}},
      {.name = "background then foreground",
       .stored = U"\uE111\uE102X",
       .data = U"X",
       .colours = {2 + 16}},
      {.name = "a foreground code drops the base background",
       .fg = 15,
       .bg = 4,
       .stored = U"\uE102X",
       .data = U"X",
       .colours = {2}},
      {.name = "shade and inverse",
       .stored = U"\uE123\uE200A\uE200B",
       .data = U"AB",
       .colours = {15 | 3 << 16 | 0x100, 15 | 3 << 16}},
      {.name = "the escape's next character is the colour value",
       .stored = U"\x06\x25" U"A",
       .data = U"A",
       .colours = {0x25}},
      {.name = "an escape at the end shows nothing", .stored = U"A\x06", .data = U"A", .colours = {15}},
  };
  for (const auto& c : cases) {
    auto e = Make("");
    // The base colours are read when a line is decoded, so they have to be set before
    // ProcessHighlight.
    e->FGColor = c.fg;
    e->BGColor = c.bg;
    const HRec h = e->ProcessHighlight(0, Runes(c.stored));
    EXPECT_EQ(h.Data.Runes, c.data) << c.name;
    EXPECT_EQ(std::vector<uint32_t>(h.Colour.Runes.begin(), h.Colour.Runes.end()), c.colours) << c.name;
  }
}

TEST_F(CoreEditModel, EncodesOnlyTheChanges) {
  // Codes are written where the colour changes, and background, shade and inverse are set back at
  // the end of the line. The value 31 is foreground 15 on background 1, so U+E111 opens the line,
  // U+E110 closes it, and no foreground code is needed.
  struct {
    const char* name;
    std::u32string data;
    std::vector<uint32_t> colours;
    std::u32string want;
  } cases[] = {
      {.name = "default colours are plain text", .data = U"ABC", .colours = {15, 15, 15}, .want = U"ABC"},
      {.name = "a colour run", .data = U"ABC", .colours = {2, 2, 15}, .want = U"\uE102AB\uE10FC"},
      {.name = "a background for every character",
       .data = U"ABC",
       .colours = {31, 31, 31},
       .want = U"\uE111ABC\uE110"},
      {.name = "shade and inverse closed at the end",
       .data = U"A",
       .colours = {15 | 2 << 16 | 0x100},
       .want = U"\uE122\uE200A\uE200\uE120"},
  };
  for (const auto& c : cases) {
    auto e = Make("");
    HRec h{Runes(c.data), Runes(std::u32string(c.colours.begin(), c.colours.end()))};
    EXPECT_EQ(e->Recombine(0, h).Runes, c.want) << c.name;
    const HRec back = e->ProcessHighlight(0, e->Recombine(0, h));
    EXPECT_EQ(back.Colour.Runes, h.Colour.Runes) << c.name << ": decoding gives the colours back";
  }
  auto e = Make("");
  // Two characters with one colour cannot be paired up, so Recombine panics instead of encoding
  // part of the line.
  EXPECT_THROW(e->Recombine(0, HRec{Runes(U"AB"), Runes(U"\x0f")}), Panic) << "fewer colours than characters";
}

TEST_F(CoreEditModel, StepLimits) {
  auto e = Make(std::string(1500, 'x') + "\ny");
  e->Column = 1023;
  // 944 is 1024 - 80, the offset at which an 80-column window shows column 1023 at its right edge.
  e->Hoffset = 944;
  e->CursorRight();
  EXPECT_EQ(e->Column, 1023) << "no column past 1023";
  e->CursorEnd();
  EXPECT_EQ(e->Column, 1023) << "end stops at the last column of a longer line";
  e->CursorHome();
  EXPECT_EQ(e->Column, 0);
  EXPECT_EQ(e->Hoffset, 0);

  // In this mode the steps move the window and take the cursor along. 2000 steps are more than
  // enough to reach the limit, where Hoffset and Column both stop at 944.
  e->CursorScrollWindow = true;
  for (int i = 0; i < 2000; i++) e->CursorRight();
  EXPECT_EQ(e->Hoffset, 944) << "the window stops where its last column is 1023";
  EXPECT_EQ(e->Column, 944);
  e->CursorDown();
  EXPECT_EQ(e->Line, 0) << "a document shorter than the window does not scroll";
  EXPECT_EQ(e->Voffset, 0);
  e->CursorEnd();
  EXPECT_EQ(e->Hoffset, 944) << "end in scroll-window mode stops too";
}

TEST_F(CoreEditModel, SelectionEndFollowsNormalSteps) {
  auto e = Make("abc\ndef");
  // Fixes the start at the cursor, 0,0. The steps that follow carry the end along to 1,1 and leave
  // the start alone.
  e->SelectMode(true);
  e->CursorRight();
  e->CursorDown();
  EXPECT_EQ(e->SelEndLine, 1);
  EXPECT_EQ(e->SelEndCol, 1);
  EXPECT_EQ(e->SelStartCol, 0);
}

TEST_F(CoreEditModel, HookLabels) {
  // A printable key is labelled with its own character, so 89 gives Y. The control keys lie at
  // 0xE000 plus the letter, which makes 0xE041 the label ^A.
  struct {
    int32_t key;
    std::string label;
  } cases[] = {
      {.key = memory::key::CtrlShift('Q'), .label = "\xD0\x9E^Q"},
      {.key = memory::key::F5, .label = "F5"},
      {.key = 89, .label = "Y"},
      {.key = memory::key::Insert, .label = "INS"},
      {.key = memory::key::Delete, .label = "DEL"},
      {.key = 0xE041, .label = "^A"},
      {.key = memory::key::CtrlShiftReturn, .label = "\xD0\x9E^\xD1\xA0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CoreEditHook{.Key = c.key}.GetShortcutInfo().first, c.label) << std::hex << c.key;
}

TEST_F(CoreEditModel, DrawsTitleContentAndStatusLine) {
  auto e = Make("hello\nworld");
  e->SubTitle = "sub";
  e->ShowOverwrite = true;
  e->Column = 2;
  e->Display();
  EXPECT_EQ(Row(0), " Title (sub)");
  EXPECT_EQ(CellAt(1, 0).Background, 15u) << "title bar colours";
  EXPECT_EQ(CellAt(79, 0).Background, 15u) << "the bar fills the row";
  EXPECT_EQ(Row(1), "hello");
  EXPECT_EQ(Row(2), "world");
  EXPECT_EQ(Row(46), " L0 C2 INS");
  EXPECT_EQ(Row(47), "");
  EXPECT_EQ(Layer().CX, 2);
  EXPECT_EQ(Layer().CY, 1);
}

TEST_F(CoreEditModel, DrawsHighlightSelectionAndScrolledRows) {
  auto e = Make("hello\nworld\n");
  e->Highlight = true;
  e->SelFG = 1;
  e->SelBG = 14;
  e->Display();
  EXPECT_EQ(CellAt(0, 1).Background, 14u);
  EXPECT_EQ(CellAt(79, 1).Background, 14u) << "the bar spans the width";
  EXPECT_EQ(CellAt(0, 2).Background, 0u);

  e->Highlight = false;
  e->Line = 1;
  e->SelectMode(true);
  e->Column = 2;
  // Column was assigned directly and not reached by a step, so the selection's end has to be
  // brought to the cursor here. Columns 0 to 2 are then selected and column 3 is not.
  e->CheckSel();
  e->Display();
  EXPECT_EQ(CellAt(1, 2).Background, 15u) << "selected cells in the bar colours";
  EXPECT_EQ(CellAt(3, 2).Background, 0u);

  e->SelMode = false;
  // "hello" has five characters, so from offset 7 nothing of it is left to show.
  e->Hoffset = 7;
  e->Display();
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(CellAt(0, 1).Foreground, 15u) << "an offset past the line shows a blank in the base colours";
}

TEST_F(CoreEditModel, HookBarRowsOfEight) {
  auto e = Make("");
  // Ten visible hooks at eight a row take rows 46 and 47. Each has ten columns, so the eighth, H,
  // starts at column 70.
  for (int i = 0; i < 10; i++) e->RegisterCommand(memory::key::CtrlShift(static_cast<char>('A' + i)), "Do" + std::to_string(i),
                                                   true, nullptr);
  e->RegisterCommand(memory::key::CtrlShift('Z'), "Hidden", false, nullptr);
  e->Display();
  // The question mark stands where the label's first character, which is not ASCII, is read back
  // from the screen.
  EXPECT_EQ(Row(46).substr(0, 21), "?^ADo0    ?^BDo1    ?");
  EXPECT_EQ(Row(46).substr(70), "?^HDo7");
  EXPECT_EQ(Row(47), "?^IDo8    ?^JDo9");
  EXPECT_EQ(Shown("Hidden"), 0);
}

TEST_F(CoreEditModel, SwatchInTheCorner) {
  auto e = Make("");
  e->ShowSwatch = true;
  e->FGColor = 6;
  e->Display();
  // The corner would otherwise have the title bar's background of 15. The swatch is drawn over it
  // in the editor's own colours, 6 on 0.
  const types::PackedChar c = CellAt(79, 0);
  EXPECT_EQ(c.Foreground, 6u);
  EXPECT_EQ(c.Background, 0u);
}

}  // namespace
}  // namespace kestrodyn::editor
