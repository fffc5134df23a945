// What the network, file and view commands share: writing a program variable and jumping to a program line through
// the slot's current dialect, the full name of a file a program names, and printing a failure or service text.
//
//   AssignVariable(ent, "s$", types::NewToken(types::TokenType::STRING, token));   // S$ = token, the dialect's rules
//   JumpToLine(ent, 900);                                                           // as GOTO 900 at this point
//   auto name = FullName(ent.GetWorkDir(), "data");     // "local/data" in /local/: Path "local", File "data"
//   if (!name) return PrintFailure(ent, name.Err().Text());                         // "Invalid path", shown once
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::plus {

// Runs "target = value" as a statement of the slot's current dialect, on a copy of the program at the current
// position, so the variable is made or changed by the dialect's own rules for names, types and arrays. A failure
// leaves the variable as it was and is not reported.
void AssignTokens(interfaces::Interpretable& ent, types::TokenList target, types::TokenPtr value);
// The same for a plain variable name.
void AssignVariable(interfaces::Interpretable& ent, const std::string& name, types::TokenPtr value);

// The effect of the dialect's GOTO to the line, run at the current position; a missing line is not reported.
void JumpToLine(interfaces::Interpretable& ent, int64_t line);

// A file named by a program, resolved against the interpreter's working directory.
struct FilePath {
  std::string Full;  // "/x/y" when named from the root, else the working directory's "a/b" + "/" + name
  std::string Path;  // every part but the last, without a leading "/"
  std::string File;  // the last part
};
// A name beginning with "/" is used as it is; any other is the working directory with its leading and trailing "/"
// removed, "/" and the name ("/" and the name in the root). Refused with "Invalid path" when the path or the
// name has a ".." part or a NUL, whatever the working directory was.
Result<FilePath> FullName(std::string_view workDir, std::string_view name);

// Prints text and CR LF on the slot's screen and returns the "already shown" marker.
Error PrintFailure(interfaces::Interpretable& ent, const std::string& text);

// Text from the service made safe to print: CR and LF stay, every other control character goes (a Ctrl-D would
// start a DOS command in the character output).
std::string PrintableServiceText(std::string_view text);
// Text from the service for one line of a view: every control character, CR and LF included, becomes a blank,
// so the text takes one line whatever it holds.
std::string LineField(std::string_view text);

}  // namespace kestrodyn::plus
