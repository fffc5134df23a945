// LOAD: reads a program text file (or the clipboard, "@", or the feed buffer, "!") into the slot's program, after
// switching to the file's language; and the program-image rewrite shared by every writer of the stored program.
//
//   Error err = LoadProgramFile(env, ent, "HELLO");        // local/hello.apl, say, stored line by line
//   fixMemoryPtrs(ent);                                     // image, VARTAB and MEMSIZ rewritten, variables afresh
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/command.h"
#include "core/interfaces/dialecter.h"

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::dialect {
class WrittenPages;
}

namespace kestrodyn::applesoft {

class StandardCommandLOAD : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "LOAD \"<filename>\""; }
};

// A program file LOAD looks for: the extension without its dot and the short name of its language.
struct ProgramFileKind {
  std::string ext;
  std::string dialect;
};

// What differs between the BASICs' LOADs.
struct LoadRules {
  // The kinds tried in order; empty: the file-type table's program types.
  std::vector<ProgramFileKind> kinds;
  // A name given with an extension is first taken as it stands.
  bool takeGivenExtension = true;
};

// The writer of a loaded program's image for the language that parsed it, told whether a program was running when
// the load began. A language registers its own once, before any load; the others get WriteLoadedProgram.
using LoadedProgramWriter = Error (*)(interfaces::Interpretable& ent, bool wasRunning);
void RegisterLoadedProgramWriter(const std::string& title, LoadedProgramWriter write);
// The image of the interpreter's program written afresh by its language's writer, the variables emptied.
Error WriteProgramImageOf(interfaces::Interpretable& ent);

// Loads the program file of the evaluated name into the interpreter, as LOAD does: the name is looked for with
// each program extension (as given first when it has one), read, the language switched to the file's, and its
// numbered lines stored; unnumbered lines are not run but counted on the screen. "FILE NOT FOUND", the file
// layer's error or "FILE TYPE MISMATCH" (a text holding a NUL byte) leaves program and language as they were; a
// program too large for memory keeps the lines that fit and gives "OUT OF MEMORY". The producer, scope and
// position go to the language switch.
Error LoadProgramFile(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                      const std::string& name, std::shared_ptr<types::Algorithm> scope = nullptr,
                      types::CodeRef LPC = {}, const LoadRules& rules = {});

// Applesoft's writer of a loaded program: the lines that fit kept ("OUT OF MEMORY" when some did not), the image
// written with fixMemoryPtrs.
Error WriteLoadedProgram(interfaces::Interpretable& ent, interfaces::Dialecter& d);

// The name argument of LOAD and SAVE: at the prompt the token texts joined, in a program the value of the
// expression; missing is returned when there is none or it is empty.
Result<std::string> ProgramFileName(interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    const Error& missing);

// A line the line store keeps rather than runs: one starting with a line number, or a colon that extends the
// line stored last.
bool IsStoredLine(interfaces::Dialecter& d, const std::string& line);

// Keeps the line store from rebuilding the image for each stored line, whatever leaves the scope.
class SkipMemParseScope {
 public:
  explicit SkipMemParseScope(std::shared_ptr<interfaces::Dialecter> d) : d_(std::move(d)) {
    if (d_) d_->SetSkipMemParse(true);
  }
  ~SkipMemParseScope() {
    if (d_) d_->SetSkipMemParse(false);
  }
  SkipMemParseScope(const SkipMemParseScope&) = delete;
  SkipMemParseScope& operator=(const SkipMemParseScope&) = delete;

 private:
  std::shared_ptr<interfaces::Dialecter> d_;
};

// The current dialect's image of the interpreter's program written from TXTTAB on, VARTAB set to its end, MEMSIZ
// kept (or $9600 when it holds no sensible top), and the variables set up afresh by the dialect.
void fixMemoryPtrs(interfaces::Interpretable& ent);
// The same with the image of the current program already made, written where it changed when the pages of the
// last write are given.
void fixMemoryPtrs(interfaces::Interpretable& ent, const std::vector<uint64_t>& image,
                   dialect::WrittenPages* pages = nullptr);

}  // namespace kestrodyn::applesoft
