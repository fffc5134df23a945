// The report model of the bug and feature commands and their views: a new report, every change the client makes
// to one, and the filing of the changed record.
//
//   filerecord::BugReport r = NewReport(filerecord::BugTypeBug, "Crash", "", user, ReportNow());
//   ChangeReport(r, ReportChange::Working, user, ReportNow());   // "Progress", assigned to user, comment appended
//   (void)SendReport(ent, r);                                     // "Report not sent: ..." shown on failure
//
// No change checks the current state: any state may follow any other. State 3 "Waiting" is only ever shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "filerecord/bug_report.h"

namespace kestrodyn::dialect {
class CoreFunction;
}
namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::plus {

enum class ReportChange {
  Close,      // @bug.close: "Closed", the given comment
  Comment,    // @bug.comment: the given comment
  ListClose,  // the list view's close: "Closed", "Bug closed by " and the user
  Working,    // "Progress", assigned to the user, "State changed to In-Progress"
  Test,       // "Retest", assigned to the user, "State changed to Retest"
  Fixed,      // "Fixed", assigned to the user, "State changed to Fixed"
  Open,       // "Open", assigned to the user, "State changed to Open"
  Reassign,   // assigned to the given name (may be empty), no comment
};

// The time a report or comment is made, from the slot's clock.
filerecord::BugTime ReportNow();

// A report not yet filed: number 0, state "New", unassigned, no comments or attachments.
filerecord::BugReport NewReport(filerecord::BugType type, const std::string& summary, const std::string& body,
                                const std::string& creator, filerecord::BugTime now);

// The change made by user at now; text is the comment of Close and Comment and the name of Reassign.
void ChangeReport(filerecord::BugReport& report, ReportChange change, const std::string& user,
                  filerecord::BugTime now, const std::string& text = {});

// The report of the number as the commands fetch it; none, with the message printed (no line end), for a number
// below 1 ("Please specify an id.") or a report not found ("Could not find bug with that id.").
std::optional<filerecord::BugReport> FetchReport(interfaces::Interpretable& ent, int64_t id);

// The report named by the id parameter of a report command: the command's value 1 is pushed first; none in an
// expression (nothing is fetched), and none, with FetchReport's message, for a bad or unknown id.
std::optional<filerecord::BugReport> CalledReport(dialect::CoreFunction& fn);

// Files the whole record (new when its number is below 1, else an update). A failure is printed as
// "Report not sent: " and the reason, and returned.
Error SendReport(interfaces::Interpretable& ent, const filerecord::BugReport& report);

}  // namespace kestrodyn::plus
