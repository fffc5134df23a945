// @bug.create: the new report, its two attachments, and its filing.
#include "core/dialect/plus/plus_bugcreate.h"

#include "api/client.h"
#include "core/dialect/plus/report_model.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/line_editor.h"
#include "filerecord/file_record.h"
#include "utils/gzip.h"

namespace kestrodyn::plus {

// Builds one report from the named arguments and the slot's state, then hands it to SendReport.
// The value is pushed before anything is checked, so each later way out already has its 1. The
// type fixed at construction marks the report and, together with capture, decides whether
// attachments are made.
PlusBugCreate::PlusBugCreate(filerecord::BugType type) : Type(type) {
  Name = "bug.create";
  Named(*this, {{"summary", types::NewToken(types::TokenType::STRING, "")},
                {"body", types::NewToken(types::TokenType::STRING, "")},
                {"capture", types::NewToken(types::TokenType::NUMBER, "1")}});
  Stack->Open = true;
}

Error PlusBugCreate::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  PushNumber(*this, 1);
  // A call inside an expression stops here with its 1 and files nothing; the steps below need the
  // interpreter.
  if (Query || !ent) return {};
  const std::string summary = Value(*this, "summary")->Content;
  const std::string body = Value(*this, "body")->Content;
  const int64_t capture = Value(*this, "capture")->AsInteger();
  if (summary.empty()) {
    ent->PutStr("Please include a summary at least");
    return {};
  }
  filerecord::BugReport report = NewReport(Type, summary, body, api::CONN()->Username(), ReportNow());
  const filerecord::FileRecord& loaded = ent->GetFileRecord();
  report.Filename = loaded.FileName;
  report.Filepath = loaded.FilePath;
  // A report of another type gets no attachments, even with capture left at 1.
  if (capture != 0 && Type == filerecord::BugTypeBug) {
    Result<std::vector<uint8_t>> state = ent->FreezeBytes();
    // A failed freeze does not stop the report: the state attachment is still added, made from an
    // empty byte list.
    const std::vector<uint8_t> frozen = state.Ok() ? *state : std::vector<uint8_t>{};
    report.Attachments.push_back(
        {.Name = "Compressed run state", .Content = utils::GZIPBytes(frozen), .Created = ReportNow()});
    // A listing can hold a password typed into a program line; it leaves the machine masked.
    const std::string listing = interpreter::LoggableLine(ent->GetCode().String());
    // The span only views the characters of listing, so that string must stay alive and unchanged
    // until GZIPBytes is done.
    report.Attachments.push_back(
        {.Name = "LISTING",
         .Content = utils::GZIPBytes(std::span(reinterpret_cast<const uint8_t*>(listing.data()), listing.size())),
         .Created = ReportNow()});
  }
  (void)SendReport(*ent, report);
  return {};
}

}  // namespace kestrodyn::plus
