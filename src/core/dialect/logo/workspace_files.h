// Workspace files: SAVE writes the command procedures, names and property lists as Logo source into name.lgo, and
// LOAD runs such a file's lines as typed lines. The line runner is the one EDIT applies its text with.
//
//   save "MyWork          mywork.lgo: TO ... END blocks, then MAKE and PPROP lines, joined by CR LF
//   load "MyWork          every non-empty line run in turn; a line that fails does not stop the rest
//
// A value is written so that the reader, and the evaluator of MAKE and PPROP, give it back with the same words
// and lists: numbers bare, words quoted, lists item by item in brackets; a word the reader would cut apart (a
// blank, a bracket, a quoted number) is built from quoted pieces and CHAR, a list with such a word from LIST and
// SENTENCE.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/dialect/command.h"
#include "core/types/token.h"

namespace kestrodyn::interfaces {
class Dialecter;
}

namespace kestrodyn::logo {

// LOAD and EDIT applies inside one another on a slot, before "TOO MANY NESTED LOADS".
inline constexpr int kMaxNestedApplies = 16;

class StandardCommandSAVE : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "TEXT"; }
};

class StandardCommandLOAD : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "TEXT"; }
};

// The file SAVE and LOAD take: one value, ".lgo" added unless it ends so already, in the work folder unless it
// begins with "/"; "Need filename".
Result<std::string> WorkspaceFileName(dialect::Command& cmd, interfaces::Interpretable& ent,
                                      const types::TokenList& tokens);

// The prefix followed by the value's Logo source; "LIST TOO DEEP" for lists nested past kMaxListDepth, "DISK FULL"
// for a source longer than a file LOAD reads (FileLayer::kMaxDOSFileBytes).
Result<std::string> GetDataDef(interfaces::Dialecter& d, const types::Token& value, std::string prefix);
// One PPROP line for each pair of a property list stored under key.
Result<std::vector<std::string>> PropertyLines(interfaces::Dialecter& d, std::string_view key,
                                               const types::Token& entry);
// The workspace of the current frame as SAVE writes it; "DISK FULL" past FileLayer::kMaxDOSFileBytes.
Result<std::string> WorkspaceText(interfaces::Interpretable& ent);

// The pieces of text between line ends (CR LF, LF alone or CR alone), empty ones left out.
std::vector<std::string_view> WorkspaceLines(std::string_view text);
// Runs each line as a typed line through the dialect's executor; the procedures a line calls run to their end
// before the next line. Errors of the lines are dropped, except "TOO MANY NESTED LOADS" past kMaxNestedApplies,
// which ends every apply it is inside, and the reported marker when the slot is to restart.
Error ApplyLogoText(interfaces::Interpretable& ent, std::string_view text);

}  // namespace kestrodyn::logo
