// Bug and feature reports against the service double: what a new report carries (the listing masked), the checks
// of close and comment in their order, listings loaded as numbered lines only, and every state change of the
// report model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/plus/plus_bugload.h"
#include "core/dialect/plus/report_model.h"
#include "service_fixture.h"
#include "support/assert_ok.h"
#include "utils/gzip.h"

namespace kestrodyn::plus {
namespace {

using filerecord::BugReport;

// Drives the bug and feature commands from program lines and compares the screen text with the
// reports and request codes that the service double has kept. Some reports are filed through the
// client directly, to set up numbers and attachments that the commands then look up. Attachments
// pass through the two gzip helpers, so a listing can be planted or read back as plain text. The
// last test needs no service: it applies the changes of the report model to a fresh report one by
// one.
std::vector<uint8_t> Gzipped(const std::string& text) {
  return utils::GZIPBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// A failed decompression comes back as the error text in brackets, so it appears in the message of
// the failing check instead of ending the test.
std::string Gunzipped(const std::vector<uint8_t>& bytes) {
  auto text = utils::UnGZIPBytes(bytes);
  return text.Ok() ? std::string(text->begin(), text->end()) : "(" + text.Err().Text() + ")";
}

class ReportTest : public testing::ServiceFixture {
 protected:
  // Reports 1 to n, each a bug with a summary only.
  void FileReports(int n) {
    for (int i = 0; i < n; i++) ASSERT_OK(api::CONN()->CreateUpdateBug(BugReport{.Summary = "r"}));
  }
  // The index counts from 0 and the report numbers from 1, so report 7 is Kept(6). An index past
  // the end throws.
  BugReport Kept(size_t i) { return svc.Reports().at(i); }
};

TEST_F(ReportTest, ABugReportCarriesTheStateAndTheMaskedListingAndAFeatureNothing) {
  // The program is loaded but not run, so its login line serves as listing text with a password in
  // it and logs nobody in.
  WriteFile("games/pw.apl", "10 @auth.login{\"ann\",\"Secret\",900,\"S$\"}\r\n20 PRINT \"HI\"\r\n");
  ASSERT_EQ(Output("LOAD \"/local/games/pw\""), "");
  EXPECT_EQ(Output("@bug.create{summary=\"Crash\"}"), "");
  ASSERT_EQ(svc.Reports().size(), 1u);
  BugReport bug = Kept(0);
  EXPECT_EQ(bug.Type, filerecord::BugTypeBug);
  EXPECT_EQ(bug.State, filerecord::BugStateNew);
  EXPECT_EQ(bug.Summary, "Crash");
  EXPECT_EQ(bug.Body, "");
  EXPECT_EQ(bug.Creator, "system");
  EXPECT_EQ(bug.Filename, "pw.apl");
  EXPECT_EQ(bug.Filepath, "local/games");
  // Without a capture argument a bug report gets both attachments, the run state first and the
  // listing second.
  ASSERT_EQ(bug.Attachments.size(), 2u);
  EXPECT_EQ(bug.Attachments[0].Name, "Compressed run state");
  EXPECT_FALSE(utils::UnGZIPBytes(bug.Attachments[0].Content)->empty());
  EXPECT_EQ(bug.Attachments[1].Name, "LISTING");
  const std::string listing = Gunzipped(bug.Attachments[1].Content);
  // The first letter is left out of the search so that the password is found whether the listing
  // keeps its capital or not.
  EXPECT_EQ(listing.find("ecret"), std::string::npos) << listing;
  // The other program line must survive the masking, so an empty or cut listing would not pass.
  EXPECT_NE(listing.find("20  print \"HI\""), std::string::npos) << listing;
  EXPECT_EQ(Codes(), "BGC");

  // A feature stays without attachments even with capture=1, and a bug report drops them with
  // capture=0.
  EXPECT_EQ(Output("@feature.create{summary=\"Wish\",body=\"More\",capture=1} : @bug.create{summary=\"y\",capture=0}"),
            "");
  ASSERT_EQ(svc.Reports().size(), 3u);
  EXPECT_EQ(Kept(1).Type, filerecord::BugTypeFeature);
  EXPECT_EQ(Kept(1).Body, "More");
  EXPECT_TRUE(Kept(1).Attachments.empty());
  EXPECT_TRUE(Kept(2).Attachments.empty());

  // A missing summary ends the line, so the PRINT after it does not run. A refusal by the service,
  // tested next, shows its message and lets the line go on.
  EXPECT_EQ(Output("@bug.create{body=\"no summary\"} : PRINT \"!\""), "Please include a summary at least!");
  svc.SetMode(Double::Mode::Error);
  EXPECT_EQ(Output("@bug.create{summary=\"x\"} : PRINT \"ON\""), "Report not sent: refused|ON");
  EXPECT_EQ(svc.Reports().size(), 3u);
}

TEST_F(ReportTest, CloseAndCommentCheckTheNumberThenTheReportThenTheComment) {
  FileReports(7);
  // Filing the reports already sent requests, so the codes are counted from here.
  const size_t sent = svc.Got().size();
  const struct {
    const char* line;
    const char* shown;
  } refusals[] = {
      {.line = "@bug.close{id=0,comment=\"c\"}", .shown = "Please specify an id."},
      {.line = "@bug.close{id=8,comment=\"c\"}", .shown = "Could not find bug with that id."},
      {.line = "@bug.close{id=8}", .shown = "Could not find bug with that id."},
      {.line = "@bug.close{id=7}", .shown = "You can't close a bug without a comment."},
      {.line = "@feature.comment{id=7,comment=\"\"}", .shown = "You can't close a bug without a comment."},
  };
  // The comment message is exactly 40 characters long, so the mark printed after it falls on the
  // next row. Printed joins rows without a break and the two read as one text.
  for (const auto& r : refusals) EXPECT_EQ(Printed(std::string(r.line) + " : PRINT \"!\""), r.shown + std::string("!"));
  EXPECT_EQ(Codes(sent), "BGF BGF BGF BGF") << "no number, no question; nothing sent back";
  // Comparing the whole report shows that the refusals changed no field of it.
  EXPECT_EQ(Kept(6), (BugReport{.DefectID = 7, .Summary = "r"}));

  ASSERT_EQ(Output("@auth.login{\"ann\",\"pw\",900,\"S$\"}"), "Ok");
  EXPECT_EQ(Output("@bug.comment{id=7,comment=\"hi\"}"), "");
  // A comment leaves the state as it was; the close that follows changes it and adds its own text
  // as a second comment.
  EXPECT_EQ(Kept(6).State, filerecord::BugStateNew);
  EXPECT_EQ(Output("@feature.close{7,\"done\"}"), "");
  const BugReport closed = Kept(6);
  EXPECT_EQ(closed.State, filerecord::BugStateClosed);
  ASSERT_EQ(closed.Comments.size(), 2u);
  EXPECT_EQ(closed.Comments[0].Content, "hi");
  EXPECT_EQ(closed.Comments[1].Content, "done");
  EXPECT_EQ(closed.Comments[1].User, "ann");

  svc.SetMode(Double::Mode::Error);
  // A lookup that the service refuses is shown in the same words as a number that does not exist.
  EXPECT_EQ(Output("@bug.comment{id=7,comment=\"x\"}"), "Could not find bug with that id.");
}

TEST_F(ReportTest, ALoadedListingStoresItsNumberedLinesOnly) {
  const std::string listing = "10 PRINT \"OLD\"\r\n20 PRINT \"B\"\r\nPRINT \"RAN\"\r\n";
  BugReport r{.Summary = "r"};
  // Two attachments carry the exact name, with a lower-case one between them. The last exact match
  // is the one loaded, as RUN shows OLD and not FIRST.
  r.Attachments = {{.Name = "LISTING", .Content = Gzipped("10 PRINT \"FIRST\"\r\n")},
                   {.Name = "listing", .Content = Gzipped("10 PRINT \"LOWER\"\r\n")},
                   {.Name = "LISTING", .Content = Gzipped(listing)}};
  ASSERT_OK(api::CONN()->CreateUpdateBug(r));
  // The same record is sent again with other attachments and is filed as a new report, so the
  // loads below use the numbers 1 to 4.
  r.Attachments = {{.Name = "listing", .Content = Gzipped("10 PRINT \"LOWER\"\r\n")}};
  ASSERT_OK(api::CONN()->CreateUpdateBug(r));
  // One byte more than the limit once unpacked, and the load then answers as if no listing were
  // attached.
  r.Attachments = {{.Name = "LISTING", .Content = Gzipped(std::string(PlusBugLoad::kMaxListing + 1, '1'))}};
  ASSERT_OK(api::CONN()->CreateUpdateBug(r));
  // These are plain bytes, not gzip data, to show that an uncompressed listing is accepted too.
  r.Attachments = {{.Name = "LISTING", .Content = {'5', ' ', 'E', 'N', 'D', '\r', '\n'}}};
  ASSERT_OK(api::CONN()->CreateUpdateBug(r));

  ent->SetFeedBuffer("");
  EXPECT_EQ(Output("@bug.load{id=1}"), "Skipped 1 line without a line number|Loaded listing.");
  // RAN is missing here and in the output of the load, so the unnumbered line was neither run nor
  // stored.
  EXPECT_EQ(Output("RUN"), "OLD|B");
  EXPECT_EQ(ent->GetFeedBuffer(), "") << "INPUT reads the keyboard again";
  for (const char* none : {"@feature.load{id=2}", "@bug.load{id=3}"}) {
    EXPECT_EQ(Output(std::string(none) + " : PRINT \"!\""), "No listing attached.!") << none;
    // A failed load leaves the earlier program in memory, so it still runs.
    EXPECT_EQ(Output("RUN"), "OLD|B") << none;
  }
  EXPECT_EQ(Output("@bug.load{4}"), "Loaded listing.") << "stored as it is";
  EXPECT_EQ(Output("LIST"), "5  end");
  EXPECT_EQ(Output("@bug.load{} : PRINT \"!\""), "Please specify an id.!");
}

TEST(ReportModel, EveryChangeSetsItsStateAssignmentAndComment) {
  const filerecord::BugTime now = filerecord::BugTimeFromMillis(1'700'000'000'000);
  const struct {
    ReportChange change;
    filerecord::BugState state;
    const char* assigned;
    const char* comment;  // nullptr: none appended
  } cases[] = {
      {.change = ReportChange::Close, .state = 6, .assigned = "eve", .comment = "typed"},
      {.change = ReportChange::Comment, .state = 3, .assigned = "eve", .comment = "typed"},
      {.change = ReportChange::ListClose, .state = 6, .assigned = "eve", .comment = "Bug closed by ann"},
      {.change = ReportChange::Working, .state = 2, .assigned = "ann", .comment = "State changed to In-Progress"},
      {.change = ReportChange::Test, .state = 4, .assigned = "ann", .comment = "State changed to Retest"},
      {.change = ReportChange::Fixed, .state = 5, .assigned = "ann", .comment = "State changed to Fixed"},
      {.change = ReportChange::Open, .state = 1, .assigned = "ann", .comment = "State changed to Open"},
      {.change = ReportChange::Reassign, .state = 3, .assigned = "typed", .comment = nullptr},
  };
  for (const auto& c : cases) {
    BugReport r = NewReport(filerecord::BugTypeFeature, "s", "b", "bob", now);
    EXPECT_EQ(r.DefectID, 0);
    // Starting values that differ from the user making the change let a kept field be told from a
    // set one: state 3 and "eve" in the table are these two left alone.
    r.State = filerecord::BugStateWaiting;
    r.Assigned = "eve";
    ChangeReport(r, c.change, "ann", now, "typed");
    EXPECT_EQ(r.State, c.state) << c.assigned;
    EXPECT_EQ(r.Assigned, c.assigned);
    if (!c.comment) {
      EXPECT_TRUE(r.Comments.empty());
      continue;
    }
    ASSERT_EQ(r.Comments.size(), 1u);
    EXPECT_EQ(r.Comments[0], (filerecord::BugComment{.User = "ann", .Content = c.comment, .Created = now}));
  }
}

}  // namespace
}  // namespace kestrodyn::plus
