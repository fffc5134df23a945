// The report views and the feedback editor against the service double, driven by keys through the slot's key
// buffer: what they file and change, what they show on the monitor panel, and the screen state they give back on
// every way out, a panic included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/panic.h"
#include "core/dialect/plus/plus_buglist.h"
#include "core/dialect/plus/plus_bugshow.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/memory/key_codes.h"
#include "core/settings/settings.h"
#include "support/assert_ok.h"
#include "utils/utf8.h"
#include "views_fixture.h"

namespace kestrodyn::plus {
namespace {

using filerecord::BugReport;
using testing::ViewsTest;

// Drives the feedback editor, the report lists and the detail view from a script, and checks the
// reports the service double ends up with. Typed, Key, Mouse and Then only queue steps; RunView
// then runs the command, and the queued steps are fed in while the view waits. Checks on an open
// view must therefore be queued with Then at the right place, while checks on filed reports and
// the restored screen follow RunView. The last test needs no slot and compares the report texts
// directly.
TEST_F(ViewsTest, FeedbackFilesTheTypedLinesOrSaysWhyNot) {
  Login();
  // A number or a name opens the same empty editor.
  for (const char* line : {"FEEDBACK", "@system.feedback{}", "FEEDBACK 10", "FEEDBACK notes"}) {
    SCOPED_TRACE(line);
    // The double keeps its reports from one pass to the next, so the new one sits at the old
    // count.
    const size_t before = svc.Reports().size();
    std::string open;
    Typed("a\rb");
    Then([&] { open = ScreenState(); });
    Key(memory::key::CtrlShift('O'));
    EXPECT_TRUE(RunView(line));
    EXPECT_EQ(open, "meta on, monitor, ignore special");
    EXPECT_EQ(ScreenState(), "meta on, text");
    EXPECT_EQ(Shown("Your feedback has been sent..."), 1);
    ASSERT_EQ(svc.Reports().size(), before + 1);
    const BugReport r = Kept(before);
    EXPECT_EQ(r.Summary, "Feedback from ann");
    EXPECT_EQ(r.Body, "a\r\nb");
    EXPECT_EQ(r.Creator, "ann");
    EXPECT_EQ(r.Type, filerecord::BugTypeBug);
    EXPECT_EQ(r.State, filerecord::BugStateNew);
    EXPECT_TRUE(r.Attachments.empty());
    EXPECT_TRUE(r.Comments.empty());
  }

  svc.SetMode(Double::Mode::Error);
  Typed("x");
  Key(memory::key::CtrlShift('O'));
  EXPECT_TRUE(RunView("FEEDBACK"));
  EXPECT_EQ(Shown("Feedback not sent: refused"), 1);
  EXPECT_EQ(Shown("Your feedback has been sent"), 0);
  EXPECT_EQ(Shown("?"), 0) << "shown once, not again as an error";
}

TEST_F(ViewsTest, QuitAsksOnceTheTextChangedKillAndUndoIncluded) {
  // An edit counts even when it leaves the text as it was: a kill or delete in an empty editor, or
  // typing that is undone, still brings the question. Only an untouched editor closes at once.
  const struct {
    const char* name;
    std::vector<int64_t> keys;  // typed into a new editor, then Quit
    const char* answer;         // nullptr: no question expected
    bool sent;
  } cases[] = {
      {.name = "untouched", .keys = {}, .answer = nullptr, .sent = false},
      {.name = "typed, no", .keys = {'h', 'i'}, .answer = "n", .sent = false},
      {.name = "typed, yes", .keys = {'h', 'i'}, .answer = "Y", .sent = true},
      {.name = "kill only", .keys = {memory::key::CtrlShift('K')}, .answer = "n", .sent = false},
      {.name = "delete only", .keys = {memory::key::Delete}, .answer = "y", .sent = true},
      {.name = "typed then undone", .keys = {'h', memory::key::CtrlShift('Z')}, .answer = "y", .sent = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = svc.Reports().size();
    bool asked = false;
    for (int64_t k : c.keys) Key(k);
    Key(memory::key::CtrlShift('Q'));
    if (c.answer) {
      Then([&] { asked = MonitorShows("Save and send your feedback?"); });
      Key('c');  // Cancel: back to the editor, then Quit asks again
      Key(memory::key::CtrlShift('Q'));
      Typed(c.answer);
    }
    // For the untouched row no check is queued, so asked stays false either way. The proof there
    // is that the view ends by itself: a question would wait for a key until the script ran out.
    EXPECT_TRUE(RunView("FEEDBACK"));
    EXPECT_EQ(asked, c.answer != nullptr);
    EXPECT_EQ(svc.Reports().size(), before + (c.sent ? 1 : 0));
    EXPECT_EQ(Shown("Your feedback has been sent..."), c.sent ? 1 : 0);
  }
}

TEST_F(ViewsTest, ShiftInsertPastesAtTheCursorAndLeavesTheCommandLineEmpty) {
  apple2helpers::SetClipboardReader([]() -> Result<std::string> { return std::string("PRINT 1\nNEW"); });
  Typed("<");
  Key(memory::key::ShiftInsert);
  Typed(">");
  Key(memory::key::CtrlShift('O'));
  EXPECT_TRUE(RunView("@system.feedback{}"));
  ASSERT_EQ(svc.Reports().size(), 1u);
  // The pasted LF is filed as CR LF, as a typed return is, and the > typed afterwards lands behind
  // the paste, so the cursor moved along with it.
  EXPECT_EQ(Kept(0).Body, "<PRINT 1\r\nNEW>");

  // A colour key colours what is typed next: that line goes with its codes.
  Typed("a\r");
  Keys({memory::key::Foreground + 12, 'r', memory::key::CtrlShift('O')});
  EXPECT_TRUE(RunView("FEEDBACK"));
  const std::string body = Kept(1).Body;
  EXPECT_EQ(body.substr(0, 3), "a\r\n");
  // Colour 12 is 0x0C and appears in the text as the character U+E10C; the body is UTF-8, so it is
  // decoded before the search.
  EXPECT_NE(utils::DecodeUTF8(body).find(U'\uE10C'), std::u32string::npos) << body;
  EXPECT_TRUE(ent->GetBuffer().Runes.empty()) << "nothing waits at the prompt to be run";
}

TEST_F(ViewsTest, APanicInsideAViewGivesTheScreenBack) {
  ASSERT_OK(api::CONN()->CreateUpdateBug(BugReport{.Summary = "r"}));
  for (const char* line : {"FEEDBACK", "@system.feedback{}", "@bug.list{0}", "@bug.show{id=1}"}) {
    SCOPED_TRACE(line);
    settings::DisableMetaMode = false;
    std::string open;
    Typed("a");
    Then([&] {
      open = ScreenState();
      // Steps run from the clock's sleep hook while the view waits, so the panic unwinds through
      // the open view.
      throw Panic("injected");
    });
    EXPECT_THROW(Output(line), Panic);
    (void)script.RanOut();
    // Output throws here, so the tidying RunView does after a view is done by hand; leftover steps
    // would otherwise run in the next one.
    script.steps.clear();
    EXPECT_NE(open.find("monitor"), std::string::npos) << open;
    EXPECT_EQ(ScreenState(), "meta on, text");
    EXPECT_EQ(apple2helpers::TextSelect(0), "TEXT");
  }
}

TEST_F(ViewsTest, TheListShowsOneRowPerReportAndChangesTheOneUnderTheCursor) {
  Login();
  ASSERT_OK(api::CONN()->CreateUpdateBug(BugReport{.Summary = "first\r\nline", .Assigned = "x\ty"}));
  ASSERT_OK(api::CONN()->CreateUpdateBug(BugReport{.Summary = "second"}));
  std::vector<std::string> shown;
  Then([&] { shown = Monitor(); });
  // The cursor starts on the heading line, so two steps down reach the second report.
  Keys({memory::key::Down, memory::key::Down});
  Then([&] { shown.push_back(Monitor()[0]); });
  Key('C');
  Key(memory::key::CtrlShift('Q'));
  EXPECT_TRUE(RunView("@bug.list{0}"));
  ASSERT_GE(shown.size(), 4u);
  EXPECT_NE(shown[1].find("ID    State      Assigned   Com Att Summary"), std::string::npos) << shown[1];
  // CR and LF each become a blank, hence the two between first and line, and so does the tab in
  // the assignee: a report cannot break its row.
  EXPECT_NE(shown[2].find("1     New        x y        0   0   first  line"), std::string::npos) << shown[2];
  EXPECT_NE(shown[3].find("2     New                   0   0   second"), std::string::npos) << shown[3];
  EXPECT_NE(shown.back().find("Bug list (2 selected) - Enter: SHOW"), std::string::npos) << shown.back();
  EXPECT_EQ(Kept(0).State, filerecord::BugStateNew);
  const BugReport closed = Kept(1);
  EXPECT_EQ(closed.State, filerecord::BugStateClosed);
  ASSERT_EQ(closed.Comments.size(), 1u);
  EXPECT_EQ(closed.Comments[0].Content, "Bug closed by ann");
  EXPECT_NE(Codes().find("BGU"), std::string::npos) << Codes();
  EXPECT_EQ(ScreenState(), "meta on, text");
}

TEST_F(ViewsTest, EachListKeyAndHookChangesTheSelectedReportOnly) {
  Login();
  ASSERT_OK(api::CONN()->CreateUpdateBug(BugReport{.Summary = "r"}));
  // The rows change one report in turn, so their order matters: the two Assign rows expect state 6
  // because the Close row left it. Nobody is assigned at first, and the first change of state
  // gives the report to ann, who is logged in. Plain F sets state 2, while Ctrl+Shift+F sets 5.
  const struct {
    const char* name;
    std::vector<int64_t> keys;  // after the cursor went to the report's line
    filerecord::BugState state;
    const char* assigned;
    const char* comment;  // the last one; nullptr: none added
  } cases[] = {
      {.name = "T", .keys = {'t'}, .state = 4, .assigned = "ann", .comment = "State changed to Retest"},
      {.name = "F", .keys = {'F'}, .state = 2, .assigned = "ann", .comment = "State changed to In-Progress"},
      {.name = "O", .keys = {'o'}, .state = 1, .assigned = "ann", .comment = "State changed to Open"},
      {.name = "Fixed", .keys = {memory::key::CtrlShift('F')}, .state = 5, .assigned = "ann", .comment = "State changed to Fixed"},
      {.name = "Close", .keys = {memory::key::CtrlShift('C')}, .state = 6, .assigned = "ann", .comment = "Bug closed by ann"},
      {.name = "Assign", .keys = {memory::key::CtrlShift('A'), 'b', 'o', 'b', 13}, .state = 6, .assigned = "bob", .comment = nullptr},
      {.name = "Assign nobody", .keys = {memory::key::CtrlShift('A'), 13}, .state = 6, .assigned = "", .comment = nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t comments = Kept(0).Comments.size();
    Key(memory::key::Down);
    for (int64_t k : c.keys) Key(k);
    Key(memory::key::CtrlShift('Q'));
    EXPECT_TRUE(RunView("@bug.list{0}"));
    const BugReport r = Kept(0);
    EXPECT_EQ(r.State, c.state);
    EXPECT_EQ(r.Assigned, c.assigned);
    ASSERT_EQ(r.Comments.size(), comments + (c.comment ? 1 : 0));
    if (c.comment) {
      EXPECT_EQ(r.Comments.back().Content, c.comment);
    }
  }
  // With no step down first, the cursor is still on the heading. The keys must then send no BGU;
  // the one code that goes out is BGL, for the list itself.
  const size_t sent = svc.Got().size();
  Keys({'c', 't', memory::key::CtrlShift('F'), memory::key::CtrlShift('A'), memory::key::CtrlShift('Q')});
  EXPECT_TRUE(RunView("@bug.list{0}")) << "on the heading nothing is selected";
  EXPECT_EQ(Codes(sent), "BGL");
}

TEST_F(ViewsTest, AClickOpensTheReportOnItsLineAndTheListComesBack) {
  ASSERT_OK(api::CONN()->CreateUpdateBug(BugReport{.Type = filerecord::BugTypeFeature, .Summary = "first"}));
  ASSERT_OK(api::CONN()->CreateUpdateBug(BugReport{.Type = filerecord::BugTypeFeature, .Summary = "second"}));
  std::string detail, back;
  Mouse(10, 3, false);
  Mouse(10, 3, true);
  Then([&] { detail = Monitor()[0] + "|" + Monitor()[2]; });
  // This closes only the detail view; the list is shown again and needs a Quit of its own.
  Key(memory::key::CtrlShift('Q'));
  Then([&] { back = ScreenState() + "|" + Monitor()[0]; });
  Key(memory::key::CtrlShift('Q'));
  EXPECT_TRUE(RunView("@feature.list{1}"));
  EXPECT_NE(detail.find("View Bug #2 - Esc + E(x)it"), std::string::npos) << detail;
  EXPECT_NE(detail.find("Summary   : second"), std::string::npos) << detail;
  EXPECT_NE(back.find("meta on, monitor|"), std::string::npos) << back;
  EXPECT_NE(back.find("Feature list (2 selected)"), std::string::npos) << back;
  EXPECT_EQ(ScreenState(), "meta on, text");
  EXPECT_EQ(Output("@bug.list{}"), "") << "the count error goes to the error report";
}

TEST_F(ViewsTest, TheDetailViewCommentsClosesAndReassignsBehindEscape) {
  Login();
  ASSERT_OK(api::CONN()->CreateUpdateBug(BugReport{.Summary = "one", .Body = "line 1\nline 2"}));
  // Both start at the failing value, so a check step that never ran cannot pass.
  bool before = true, after = false;
  Then([&] { before = MonitorShows("looks fine"); });
  // Escape makes the next letter a command, and the text typed after it answers a prompt that ends
  // at the return.
  Keys({memory::key::Escape, 'C'});
  Typed("looks fine\r");
  Then([&] { after = MonitorShows("   looks fine"); });
  Keys({memory::key::Escape, 'r'});
  Typed("bob\r");
  Keys({memory::key::Escape, 'L', memory::key::Escape, 'x'});
  EXPECT_TRUE(RunView("@bug.show{id=1}"));
  EXPECT_FALSE(before);
  EXPECT_TRUE(after) << "the detail text drawn again with the comment";
  const BugReport r = Kept(0);
  ASSERT_EQ(r.Comments.size(), 2u);
  EXPECT_EQ(r.Comments[0].Content, "looks fine");
  EXPECT_EQ(r.Comments[0].User, "ann");
  EXPECT_EQ(r.Comments[1].Content, "Bug closed by ann");
  EXPECT_EQ(r.Assigned, "bob");
  EXPECT_EQ(r.State, filerecord::BugStateClosed);
  // Three changes, each a BGU followed by a BGF, make 23 characters: six codes of three letters
  // and five blanks. Finding them at the size less 23 means nothing was sent after the last fetch.
  EXPECT_EQ(Codes().find("BGU BGF BGU BGF BGU BGF"), Codes().size() - 23) << Codes();

  EXPECT_EQ(Output("@bug.show{id=0}"), "Please specify an id.");
  EXPECT_EQ(Output("@bug.show{id=9}"), "Could not find bug with that id.");
}

TEST(ReportViewText, RowsAndDetailsHoldEachFieldOnItsLine) {
  const filerecord::BugTime at = filerecord::BugTimeFromMillis(1'700'000'000'500);
  EXPECT_EQ(ListText({}), "No bugs either created by or assigned to you.\r\n");
  // The id and the assignee are wider than their columns and are printed whole, not cut; state 9
  // reads as Invalid, and the control characters in the summary become blanks. The literal is
  // split after \x04 because the hex escape would take the d as another digit.
  BugReport hostile{.DefectID = 12345678, .State = 9, .Summary = "a\rb\nc\x04" "d", .Assigned = std::string(12, 'z')};
  hostile.Comments.resize(2);
  EXPECT_EQ(ListText({hostile}),
            "ID    State      Assigned   Com Att Summary                                 \r\n"
            "12345678 Invalid    zzzzzzzzzzzz 2   0   a b c d                                 \r\n");

  // Empty fields still get their line: Assigned ends after the colon, and an empty body reads
  // (none).
  BugReport r{.DefectID = 3, .State = 5, .Summary = "s\r\nx", .Creator = "ann", .Created = at, .Filepath = "local",
              .Filename = "p.apl"};
  EXPECT_EQ(DetailText(r),
            "ID        : 3\r\nSummary   : s  x\r\nState     : Fixed\r\nAssigned  : \r\nCreated by: ann\r\n"
            "Program   : p.apl\r\nPath      : local\r\nDate      : 2023-11-14 22:13:20.5 +0000 UTC\r\n"
            "Body      : \r\n(none)\r\n");
  // In the details a lone LF becomes CR LF, an existing CR LF is kept, and \x04 is dropped where a
  // list row puts a blank.
  r.Body = "x\ny\r\n\x04" "z";
  // The line break in a user name becomes a blank so the comment's heading stays on one line. The
  // content keeps its break as CR LF, with only its first line indented.
  r.Comments = {{.User = "bo\nb", .Content = "c1", .Created = at}, {.User = "eve", .Content = "c\n2", .Created = at}};
  const std::string text = DetailText(r);
  EXPECT_NE(text.find("Body      : x\r\ny\r\nz\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\r\nComment #1 by bo b at 2023-11-14 22:13:20.5 +0000 UTC\r\n   c1\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n\r\nComment #2 by eve at 2023-11-14 22:13:20.5 +0000 UTC\r\n   c\r\n2\r\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace kestrodyn::plus
