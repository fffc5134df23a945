// The state changes of reports, as a table.
#include "core/dialect/plus/report_model.h"

#include <chrono>

#include "api/client.h"
#include "core/dialect/core_function.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

namespace {

// Every change to a report is a row of one table: ChangeReport looks up the row and applies its
// state, assignee and comment to the record in memory only. FetchReport reads a record through the
// API client and SendReport writes the whole record back, so a caller fetches, changes and sends
// in that order, and a change that is not sent is lost. CalledReport is the fetch for a running
// command, which gets its result value whether or not a report is found.
constexpr filerecord::BugState kKeep = -1;

// State, assignee and comment are chosen independently of each other. The fixed text is read only
// for FixedComment, so the other rows leave it empty.
struct ChangeRow {
  ReportChange change;
  filerecord::BugState state;  // kKeep: unchanged
  enum { KeepAssigned, ToUser, ToText } assign;
  enum { NoComment, TextComment, FixedComment, ClosedBy } comment;
  const char* fixedText;
};

// One row per change, as the first match ends the search. Working by "ann" sets Progress, assigns
// "ann" and appends the fixed text; Reassign with the text "bob" sets the assignee to "bob" and
// leaves state and comments alone.
constexpr ChangeRow kChanges[] = {
    {ReportChange::Close, filerecord::BugStateClosed, ChangeRow::KeepAssigned, ChangeRow::TextComment, ""},
    {ReportChange::Comment, kKeep, ChangeRow::KeepAssigned, ChangeRow::TextComment, ""},
    {ReportChange::ListClose, filerecord::BugStateClosed, ChangeRow::KeepAssigned, ChangeRow::ClosedBy, ""},
    {ReportChange::Working, filerecord::BugStateProgress, ChangeRow::ToUser, ChangeRow::FixedComment,
     "State changed to In-Progress"},
    {ReportChange::Test, filerecord::BugStateRetest, ChangeRow::ToUser, ChangeRow::FixedComment,
     "State changed to Retest"},
    {ReportChange::Fixed, filerecord::BugStateFixed, ChangeRow::ToUser, ChangeRow::FixedComment,
     "State changed to Fixed"},
    {ReportChange::Open, filerecord::BugStateOpen, ChangeRow::ToUser, ChangeRow::FixedComment,
     "State changed to Open"},
    {ReportChange::Reassign, kKeep, ChangeRow::ToText, ChangeRow::NoComment, ""},
};

}  // namespace

// The cast drops whatever is finer than BugTime's own unit.
filerecord::BugTime ReportNow() {
  const std::chrono::nanoseconds now(apple2helpers::GetClock().NowNanos());
  return filerecord::BugTime(std::chrono::duration_cast<filerecord::BugTime::duration>(now));
}

// The number, state, assignee and comments are not set here: they come from the member defaults of
// BugReport, so changing those defaults changes what a new report is.
filerecord::BugReport NewReport(filerecord::BugType type, const std::string& summary, const std::string& body,
                                const std::string& creator, filerecord::BugTime now) {
  filerecord::BugReport r;
  r.Type = type;
  r.Summary = summary;
  r.Body = body;
  r.Creator = creator;
  r.Created = now;
  return r;
}

void ChangeReport(filerecord::BugReport& report, ReportChange change, const std::string& user,
                  filerecord::BugTime now, const std::string& text) {
  for (const ChangeRow& row : kChanges) {
    if (row.change != change) continue;
    if (row.state != kKeep) report.State = row.state;
    if (row.assign == ChangeRow::ToUser) report.Assigned = user;
    if (row.assign == ChangeRow::ToText) report.Assigned = text;
    const std::string content = row.comment == ChangeRow::TextComment    ? text
                                : row.comment == ChangeRow::FixedComment ? std::string(row.fixedText)
                                : row.comment == ChangeRow::ClosedBy     ? "Bug closed by " + user
                                                                         : std::string();
    // The test is on the kind of comment, not on its text: Close with an empty text still appends
    // an empty comment.
    if (row.comment != ChangeRow::NoComment) report.Comments.push_back({.User = user, .Content = content, .Created = now});
    return;
  }
}

std::optional<filerecord::BugReport> FetchReport(interfaces::Interpretable& ent, int64_t id) {
  if (id < 1) {
    ent.PutStr("Please specify an id.");
    return std::nullopt;
  }
  auto [report, err] = api::CONN()->GetBugByID(id);
  // A failed call and a missing record give the same message. The number is compared as well, so a
  // record that comes back under another number counts as not found.
  if (err || !report || report->DefectID != id) {
    ent.PutStr("Could not find bug with that id.");
    return std::nullopt;
  }
  return report;
}

std::optional<filerecord::BugReport> CalledReport(dialect::CoreFunction& fn) {
  interfaces::Interpretable* ent = fn.GetEntity();
  // Pushed ahead of both early exits, so the command has its value even when no report follows.
  PushNumber(fn, 1);
  if (fn.Query || !ent) return std::nullopt;
  return FetchReport(*ent, Value(fn, "id")->AsInteger());
}

Error SendReport(interfaces::Interpretable& ent, const filerecord::BugReport& report) {
  Error err = api::CONN()->CreateUpdateBug(report);
  if (err) ent.PutStr("Report not sent: " + err.Text() + "\r\n");
  return err;
}

}  // namespace kestrodyn::plus
