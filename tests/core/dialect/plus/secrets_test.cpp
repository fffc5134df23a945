// A password typed into a program and at the prompt of a real slot, with verbose printing and service logging on:
// it reaches the service only inside the scrambled login, never a print, a log line or a report's listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "base/console.h"
#include "filerecord/bug_report.h"
#include "fmt/kfmt.h"
#include "support/assert_ok.h"
#include "support/service_double.h"
#include "support/slot_script.h"
#include "support/wait_until.h"
#include "utils/gzip.h"

namespace kestrodyn::plus {
namespace {

using ::kestrodyn::testing::ServiceDouble;
using ::kestrodyn::testing::SlotScript;

// Runs a short script on a slot against the service double and then searches what was printed,
// sent and reported for the two passwords it used. The script logs in and files a report from a
// program, logs in again at the prompt and changes the password. Text is lowered before the
// search, so a change of case cannot hide a match. The login request is left out of the search and
// merely counted.
bool HoldsSecret(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text.find("secretpw") != std::string::npos || text.find("newsecret") != std::string::npos;
}

TEST(PasswordTest, NoPasswordShowsInOutputLogLinesOrAListing) {
  ServiceDouble svc;
  ASSERT_OK(svc.Failure());
  svc.AddAccount({.User = "ann", .Password = "secretpw"});
  auto steps = SlotScript::Parse(
      "10 @auth.login{\"ann\",\"SecretPW\",900,\"S$\"}\n"
      "20 @bug.create{summary=\"x\"}\n"
      "RUN\n"
      "@auth.login{\"ann\",\"SecretPW\",900,\"S$\"}\n"
      "X$ = @user.changepassword{\"NewSecret\"}\n"
      "PRINT \"DONE\"\n");
  ASSERT_OK(steps);

  // The flag is process-wide, so its value is kept here and put back after the slot has finished.
  const bool silent = kfmt::SILENT.load();
  kfmt::SILENT.store(false);
  std::string printed, rows;
  {
    ConsoleCapture capture;
    SlotScript run({.service = "127.0.0.1:" + std::to_string(svc.Port())});
    ASSERT_OK(run.Start());
    for (const auto& step : *steps) ASSERT_OK(run.Run(step)) << step.text;
    // The typed lines after the login go to the service as log lines.
    const auto logged = [&] {
      int n = 0;
      for (const auto& f : svc.Got()) n += f.ID == "UKL";
      return n;
    };
    // Log lines reach the double while the script goes on, so the test waits for three of them
    // before it ends the slot.
    EXPECT_TRUE(::kestrodyn::testing::WaitUntil([&] { return logged() >= 3; }));
    ASSERT_OK(run.Finish());
    rows = run.Rows();
    printed = capture.Output() + capture.Log();
  }
  kfmt::SILENT.store(silent);

  // The last typed line printed its text, so the script got to its end and the searches below
  // cover all its steps.
  EXPECT_NE(rows.find("DONE"), std::string::npos) << rows;
  EXPECT_FALSE(printed.empty()) << "verbose printing was on";
  EXPECT_FALSE(HoldsSecret(printed)) << printed;
  int logins = 0, lines = 0;
  for (const auto& f : svc.Got()) {
    if (f.ID == "LGN") {
      logins++;
      continue;
    }
    EXPECT_FALSE(HoldsSecret(f.PayloadText())) << f.ID << " " << f.PayloadText();
    if (f.ID == "UKL") {
      lines++;
      // A logged line may have no brace at all, as with PRINT "DONE"; one that has a brace must
      // also hold the masked form.
      EXPECT_FALSE(f.PayloadText().find("{***}") == std::string::npos && f.PayloadText().find('{') != std::string::npos)
          << f.PayloadText();
    }
  }
  EXPECT_EQ(logins, 2);
  EXPECT_GE(lines, 3);
  const auto reports = svc.Reports();
  ASSERT_EQ(reports.size(), 1u);
  for (const auto& a : reports[0].Attachments) {
    if (a.Name != "LISTING") continue;
    auto listing = utils::UnGZIPBytes(a.Content);
    ASSERT_OK(listing);
    const std::string text(listing->begin(), listing->end());
    EXPECT_FALSE(HoldsSecret(text)) << text;
    // The mask must be present, since an empty listing would also hold no password.
    EXPECT_NE(text.find("{***}"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace kestrodyn::plus
