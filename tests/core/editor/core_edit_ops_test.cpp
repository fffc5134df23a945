// The editing operations: typing, Return and Backspace, cut and uncut, the undo history and its bound, selections
// with the clipboard, paste, search and replace, and moves to a target.
#include <gtest/gtest.h>

#include "core/editor/core_edit.h"
#include "editor_fixture.h"

namespace kestrodyn::editor {
namespace {

using testing::EditorFixture;

class CoreEditOps : public EditorFixture {
 protected:
  // The typing colour 15 equals the base foreground that uncoded text decodes to, so typed
  // characters need no colour codes in the stored line.
  std::unique_ptr<CoreEdit> Make(const std::string& text, bool isMutable = true) {
    auto e = NewCoreEdit(*ent, "Ops", text, isMutable, false);
    e->InsFGColor = 15;
    return e;
  }
  std::vector<std::string> Plain(CoreEdit& e) {
    std::vector<std::string> out;
    for (const auto& l : e.GetRawContent()) out.push_back(l.String());
    return out;
  }
  // The reader keeps its own copy of the text, since the parameter is gone when it is called. It
  // stays installed, so each later Paste gets the same text until another reader replaces it.
  void Clipboard(std::string text) {
    apple2helpers::SetClipboardReader([text] { return Result<std::string>(text); });
  }
  // A marker no copy in these tests produces, so "never written" can be told from "written as
  // empty text".
  std::string written = "(unchanged)";
  void CatchClipboard() {
    apple2helpers::SetClipboardWriter([this](const std::string& s) {
      written = s;
      return Error();
    });
  }
};

TEST_F(CoreEditOps, InsertPastTheEndFillsInTheFillColour) {
  auto e = Make("ab");
  e->Column = 5;
  e->InsFGColor = 2;
  e->Shade = 3;
  e->Inverse = kColourInverse;
  e->CursorInsertChar('x');
  const HRec h = e->ProcessHighlight(0, e->Content[0]);
  EXPECT_EQ(h.Data.String(), "ab   x");
  // Columns 2 to 4 did not exist and are filled with blanks. They take foreground 15, not the
  // typing colour 2, but they do take the inverse bit 0x100 and the shade, held from bit 16 up.
  // The typed x in column 5 has the same bits with foreground 2.
  for (int i = 2; i < 5; i++) EXPECT_EQ(h.Colour.Runes[i], 15u | 0x100 | 3 << 16) << i;
  EXPECT_EQ(h.Colour.Runes[5], 2u | 0x100 | 3 << 16);
  EXPECT_EQ(e->Column, 6);
  EXPECT_TRUE(e->Changed);
}

TEST_F(CoreEditOps, ReturnSplitsAndRecordsOnlyInsideALine) {
  auto e = Make("abc");
  e->CursorCarriageReturn();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"", "abc"})) << "at column 0 the line moves down";
  EXPECT_EQ(e->UndoBuffer.size(), 1u);
  e->CursorEnd();
  e->CursorCarriageReturn();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"", "abc", ""}));
  EXPECT_EQ(e->UndoBuffer.size(), 1u) << "no record at the end of a line";
  EXPECT_EQ(e->Line, 2);

  auto f = Make("hello");
  f->Column = 2;
  f->CursorCarriageReturn();
  EXPECT_EQ(Plain(*f), (std::vector<std::string>{"he", "llo"}));
  // The record holds the cursor as well as the text, so column 2 comes back along with "hello".
  f->Undo();
  EXPECT_EQ(Plain(*f), (std::vector<std::string>{"hello"}));
  EXPECT_EQ(f->Column, 2);
}

TEST_F(CoreEditOps, Backspace) {
  auto e = Make("abc");
  e->CursorBackspace();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"abc"}));
  EXPECT_FALSE(e->Changed) << "nothing at the very start";
  // The line has three characters, so column 6 lies in the empty space to its right. There is
  // nothing to delete there, and the cursor just steps to 5.
  e->Column = 6;
  e->CursorBackspace();
  EXPECT_EQ(e->Column, 5);
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"abc"})) << "past the end only a step left";

  auto f = Make("0\n1\n2\n3\nfour\nfive");
  // The cursor arrives at column 0 of "five". Backspace there joins the line to the one above and
  // leaves the cursor at the seam, column 4, the length of "four".
  f->GotoLine(5);
  f->CursorBackspace();
  EXPECT_EQ(Plain(*f), (std::vector<std::string>{"0", "1", "2", "3", "fourfive"}));
  EXPECT_EQ(f->Line, 4);
  EXPECT_EQ(f->Column, 4);
}

TEST_F(CoreEditOps, CutGroupsAndUncut) {
  auto e = Make("a\nb\nc\nd\ne");
  e->GotoLine(1);
  for (int i = 0; i < 3; i++) e->CutLine();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"a", "e"}));
  e->UncutLines();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  e->CursorDown();
  e->CutLine();
  EXPECT_EQ(e->CutBuffer.size(), 1u) << "a cut on another line starts a new group";
  EXPECT_EQ(e->CutBuffer[0].String(), "c");
  auto one = Make("only");
  // A document keeps at least one line: deleting the last one leaves it empty, so Content[0] still
  // exists.
  one->DeleteCurrentLine();
  EXPECT_EQ(Plain(*one), (std::vector<std::string>{""}));
}

TEST_F(CoreEditOps, UndoTwiceRedoOnce) {
  auto e = Make("");
  e->CursorInsertChar('a');
  e->CursorInsertChar('b');
  e->CursorInsertChar('c');
  // Each insert recorded the text before it, so the history holds "", "a" and "ab". The first Undo
  // gives "ab" and the second "a". As "abc" itself was never recorded, Redo can climb back no
  // further than "ab".
  e->Undo();
  const auto first = Plain(*e);
  EXPECT_EQ(first, (std::vector<std::string>{"ab"}));
  e->Undo();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"a"}));
  e->Redo();
  EXPECT_EQ(Plain(*e), first);
  e->Redo();
  e->Redo();
  EXPECT_EQ(Plain(*e), first) << "never past the state before the newest change";
  e->Pop();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"ab"}));
}

TEST_F(CoreEditOps, UndoRecordsShareLinesAndStayWithinTheirBound) {
  std::string text;
  for (int i = 0; i < 2000; i++) text += "line number " + std::to_string(i) + " of a longer document\n";
  auto e = Make(text);
  e->GotoLine(1000);
  for (int i = 0; i < 3; i++) e->CursorInsertChar('x');
  ASSERT_EQ(e->UndoBuffer.size(), 3u);
  EXPECT_EQ(e->UndoBuffer[0].Lines[5], e->UndoBuffer[2].Lines[5]) << "an unchanged line is held once";
  EXPECT_NE(e->UndoBuffer[1].Lines[1000], e->UndoBuffer[2].Lines[1000]);
  e->CursorCarriageReturn();
  EXPECT_EQ(e->UndoBuffer[2].Lines[1500], e->UndoBuffer[3].Lines[1500]);
  e->CursorInsertChar('y');
  EXPECT_EQ(e->UndoBuffer[3].Lines[1500], e->UndoBuffer[4].Lines[1501]) << "lines after a new one are shared too";

  // A record of a document this size costs its line table; far more of them than the bound holds.
  const size_t records = CoreEdit::kUndoBytes / (2000 * sizeof(SharedLine)) + 50;
  // Each at the line's start, as the cursor stops at the last column.
  for (size_t i = 0; i < records; i++) {
    e->CursorHome();
    e->CursorInsertChar('z');
  }
  EXPECT_LT(e->UndoBuffer.size(), records) << "the oldest records are dropped";
  // Dropping records from the front must move the pointer down with them. A pointer left at its
  // old value would lie past the end of the buffer, and the next Undo would miss the newest
  // record.
  EXPECT_EQ(e->UndoPointer, static_cast<int64_t>(e->UndoBuffer.size()));
  // Index 1001 is the line the cursor has been on since the Return, and so the one the last insert
  // changes.
  const std::string before = Plain(*e)[1001];
  e->CursorInsertChar('w');
  e->Undo();
  EXPECT_EQ(Plain(*e)[1001], before) << "undo still steps back one change";
}

TEST_F(CoreEditOps, SelectionShapes) {
  auto e = Make("");
  e->SelMode = true;
  e->SelStartLine = 2;
  e->SelStartCol = 5;
  e->SelEndLine = 4;
  e->SelEndCol = 1;
  struct {
    int64_t line, column;
    bool in;
  } stream[] = {{2, 4, false}, {2, 5, true}, {2, 900, true}, {3, 0, true}, {3, 500, true},
                {4, 1, true},  {4, 2, false}, {1, 9, false},  {5, 0, false}};
  for (const auto& c : stream) EXPECT_EQ(e->InSelection(c.line, c.column), c.in) << c.line << "," << c.column;
  e->SelRect = true;
  // The start line lies below the end line while the columns stay in order. A rectangle is not
  // turned round to fit, so one inverted direction is enough to make it empty.
  e->SelStartLine = 4;
  e->SelStartCol = 1;
  e->SelEndLine = 2;
  e->SelEndCol = 5;
  for (int64_t l = 0; l < 6; l++)
    for (int64_t c = 0; c < 8; c++) EXPECT_FALSE(e->InSelection(l, c)) << "an inverted rectangle holds nothing";
}

TEST_F(CoreEditOps, CopySelectionToTheClipboard) {
  CatchClipboard();
  auto e = Make("hello\nworld");
  e->Column = 2;
  // The selection starts where the cursor is at this call, so the column has to be set first.
  // Moving down ends it at 1,2. With both ends included that gives "llo" and "wor", joined by CR
  // LF for the clipboard and kept as two lines in the cut buffer.
  e->SelectMode(true);
  e->CursorDown();
  e->CopySelection();
  EXPECT_EQ(written, "llo\r\nwor");
  ASSERT_EQ(e->CutBuffer.size(), 2u);

  written = "(unchanged)";
  auto empty = Make("\n\n");
  // Column 3 of an empty line: the selection spans two lines, yet no character lies within it.
  empty->Column = 3;
  empty->SelectMode(true);
  empty->CursorDown();
  empty->CopySelection();
  EXPECT_EQ(written, "(unchanged)") << "a selection without characters leaves the clipboard alone";
}

TEST_F(CoreEditOps, DeleteStreamSelectionJoinsTheEnds) {
  auto e = Make("abcdef\nmiddle\nuvwxyz");
  e->Column = 2;
  e->SelectMode(true);
  e->GotoLine(2);
  // The end is inclusive, so the deletion runs from 0,2 up to and including the x at 2,3. What
  // remains is "ab" from the first line and "yz" from the last, and the cursor goes to the seam.
  e->GotoColumn(3);
  e->DelSelection();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"abyz"}));
  EXPECT_EQ(e->Line, 0);
  EXPECT_EQ(e->Column, 2);
  e->SelMode = false;
  e->Undo();
  EXPECT_EQ(Plain(*e).size(), 3u) << "one undo step for the whole deletion";
}

TEST_F(CoreEditOps, PasteInsertAndOverwrite) {
  Clipboard("A\r\nB");
  auto e = Make("XYZW");
  // The paste goes in before the W. The line break in it splits the line, so W ends up after the
  // B, and the cursor stands between them at 1,1.
  e->Column = 3;
  e->Paste();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"XYZA", "BW"}));
  EXPECT_EQ(e->Line, 1);
  EXPECT_EQ(e->Column, 1);
  e->Undo();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"XYZW"})) << "one undo step for the paste";

  Clipboard("12\n34");
  auto o = Make("first\nabcdefgh");
  // When overwriting, 12 replaces "de" and the line break goes to the same column of the next
  // line. That line did not exist, so it is added with three blanks before the 34.
  o->Overwrite = true;
  o->GotoLine(1);
  o->Column = 3;
  o->Paste();
  EXPECT_EQ(Plain(*o), (std::vector<std::string>{"first", "abc12fgh", "   34"}));

  apple2helpers::SetClipboardReader([] { return Result<std::string>(Error("no clipboard")); });
  auto c = Make("");
  c->CutBuffer = {runestring::Cast("kept")};
  c->Paste();
  EXPECT_EQ(Plain(*c), (std::vector<std::string>{"kept"})) << "a failed read pastes the cut buffer";
}

TEST_F(CoreEditOps, LongPasteKeepsItsOrderPastTheLastColumn) {
  std::string text;
  // A running alphabet shows a misplaced character at once, which a single repeated letter would
  // hide.
  for (int i = 0; i < 2000; i++) text += static_cast<char>('a' + i % 26);
  Clipboard(text);
  auto e = Make(std::string(1000, '.'));
  e->Column = 1000;
  // The text reaches column 2999, far past where typing is refused. Paste still stores all of it
  // in order, while the cursor stops at 1023.
  e->Paste();
  const std::string line = Plain(*e)[0];
  EXPECT_EQ(line, std::string(1000, '.') + text);
  EXPECT_EQ(e->Column, 1023);
}

TEST_F(CoreEditOps, PastedColoursKeepTheirColoursAndTakeTheInverse) {
  Clipboard("\xEE\x84\x82R\xEE\x84\x8FW");  // colour 2 then 15
  auto e = Make("");
  // Foreground comes from the codes in the text, and the inverse bit from the editor. R therefore
  // gets 2 | 0x100, and the typing colour 9 appears on neither character.
  e->Inverse = kColourInverse;
  e->InsFGColor = 9;
  e->Paste();
  const HRec h = e->ProcessHighlight(0, e->Content[0]);
  EXPECT_EQ(h.Data.String(), "RW");
  EXPECT_EQ(h.Colour.Runes[0], 2u | 0x100);
  EXPECT_EQ(h.Colour.Runes[1], 15u | 0x100);
  EXPECT_EQ(e->InsFGColor, 9) << "the typing colour comes back";
}

TEST_F(CoreEditOps, ReadOnlyEditorsIgnoreTheCharacterOperations) {
  auto e = Make("ab\ncd", false);
  // Column 1 lies inside "ab", where each of the four operations would change the text of an
  // editable document.
  e->Column = 1;
  e->CursorInsertChar('x');
  e->CursorOverwriteChar('x');
  e->CursorCarriageReturn();
  e->CursorBackspace();
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_FALSE(e->Changed);
  EXPECT_TRUE(e->UndoBuffer.empty());
}

TEST_F(CoreEditOps, Search) {
  auto e = Make("one Two two\nthree\ntwo");
  e->Column = 4;
  EXPECT_EQ(e->SearchForward("TWO"), std::make_pair(int64_t{0}, int64_t{8}))
      << "from the occurrence under the cursor the next one is found, any case";
  e->Column = 8;
  EXPECT_EQ(e->SearchForward(""), std::make_pair(int64_t{2}, int64_t{0})) << "an empty term repeats the last";
  e->GotoLine(2);
  EXPECT_EQ(e->SearchForward(""), std::make_pair(int64_t{-1}, int64_t{-1})) << "no wrap to the top";
  EXPECT_EQ(e->Line, 2) << "the cursor stays";
}

TEST_F(CoreEditOps, ReplaceAll) {
  auto e = Make("a a\nbanana\nA");
  e->GotoLine(2);
  e->ReplaceAll("a", "aa");
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"aa aa", "baanaanaa", "aa"}));
  EXPECT_EQ(e->Line, 0);
  EXPECT_EQ(e->Column, 0);
  EXPECT_EQ(e->SearchTerm, "a");

  // The x has colour 2 and the y after it 15; since x starts its line, its replacement takes 15
  // from the y. On the second line q follows a z of colour 3, so its replacement takes 3.
  auto colours = Make(utils::EncodeUTF8(U"\uE102x\uE10Fy\n\uE103z\uE10Fq"));
  colours->ReplaceAll("x", "12");
  colours->ReplaceAll("q", "3");
  EXPECT_EQ(colours->ProcessHighlight(0, colours->Content[0]).Colour.Runes[0], 15u)
      << "at the start of a line: the colour of its last character";
  EXPECT_EQ(colours->ProcessHighlight(1, colours->Content[1]).Colour.Runes[1], 3u) << "elsewhere: the one before";

  auto same = Make("abc");
  same->Line = 0;
  same->ReplaceAll("", "x");
  EXPECT_EQ(Plain(*same), (std::vector<std::string>{"abc"})) << "an empty term replaces nothing";
  EXPECT_TRUE(same->UndoBuffer.empty());
}

TEST_F(CoreEditOps, MovesToATarget) {
  auto e = Make("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
  e->GotoLine(1000);
  EXPECT_EQ(e->Line, 9);
  e->GotoLine(-5);
  EXPECT_EQ(e->Line, 0) << "a target no step reaches still ends the move";
  // The line is "0", so the move ends at column 1, just behind its one character.
  e->GotoColumn(1 << 20);
  EXPECT_EQ(e->Column, 1);

  auto f = Make("alpha\nbeta\nQuail\nquiet\nzed");
  // Looks for a line whose character in column 0 matches, in either case, starting below the
  // cursor's line. The 'q' stops at "Quail", and the 'Q' goes on to "quiet".
  f->FindNextStart(0, 'q');
  EXPECT_EQ(f->Line, 2);
  f->FindNextStart(0, 'Q');
  EXPECT_EQ(f->Line, 3);
  f->FindNextStart(0, 'q');
  EXPECT_EQ(f->Line, 3) << "nothing further down: the cursor stays";
  EXPECT_EQ(f->CountLinesToTop("^[ab]"), 2);
}

TEST_F(CoreEditOps, ShorterTextLeavesACursorTheNextOperationBringsBack) {
  auto e = Make("a\nb\nc\nd");
  e->GotoLine(3);
  e->SetText("x");
  e->CursorInsertChar('y');
  EXPECT_EQ(Plain(*e), (std::vector<std::string>{"yx"}));
  EXPECT_EQ(e->Line, 0);
}

// Clipboard text from another program: a megabyte in one line, a megabyte of lone CRs, attribute codes alone.
TEST_F(CoreEditOps, HostileClipboardText) {
  const size_t mib = size_t{1} << 20;
  // The paste goes between the a and the b. One long line gives mib + 2 characters. Each lone CR
  // breaks a line, so mib of them turn two lines into mib + 2 and leave "a" alone on the first.
  // The last case holds two codes and an escape with nothing after it, so "ab" keeps its length of
  // 2.
  struct {
    const char* name;
    std::string text;
    size_t lines;
    size_t firstLine;
  } cases[] = {
      {.name = "one line", .text = std::string(mib, 'x'), .lines = 2, .firstLine = mib + 2},
      {.name = "lone CRs", .text = std::string(mib, '\r'), .lines = mib + 2, .firstLine = 1},
      {.name = "codes only", .text = "\xEE\x84\x82\xEE\x88\x80\x06", .lines = 2, .firstLine = 2},
  };
  for (const auto& c : cases) {
    Clipboard(c.text);
    auto e = Make("ab\ncd");
    e->Column = 1;
    e->Paste();
    const std::vector<std::string> lines = Plain(*e);
    ASSERT_EQ(lines.size(), c.lines) << c.name;
    EXPECT_EQ(lines[0].size(), c.firstLine) << c.name;
    EXPECT_EQ(lines.back(), "cd") << c.name;
    // However many lines the paste made, it is one record, so a single Undo brings back both
    // original lines.
    e->Undo();
    EXPECT_EQ(Plain(*e), (std::vector<std::string>{"ab", "cd"})) << c.name;
  }
}

}  // namespace
}  // namespace kestrodyn::editor
