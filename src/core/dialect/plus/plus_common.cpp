// Variables, jumps, full names and printed failures of the network, file and view commands.
#include "core/dialect/plus/plus_common.h"

#include <memory>
#include <utility>

#include "core/dialect/reported.h"
#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "files/path.h"
#include "utils/utf8.h"

namespace kestrodyn::plus {

namespace {

using types::TokenType;

// The program and position a statement of the command runs in: copies, so the statement cannot move the slot's own.
std::shared_ptr<types::Algorithm> ProgramCopy(interfaces::Interpretable& ent) {
  return std::make_shared<types::Algorithm>(ent.GetCode());
}

types::CodeRef Position(interfaces::Interpretable& ent) {
  auto pc = ent.GetPC();
  return pc ? *pc : types::CodeRef{};
}

}  // namespace

void AssignTokens(interfaces::Interpretable& ent, types::TokenList target, types::TokenPtr value) {
  auto dialect = ent.GetDialect();
  if (!dialect || !value) return;
  target.Open = true;
  target.Push(types::NewToken(TokenType::ASSIGNMENT, "="));
  target.Push(std::move(value));
  // The assignment statement itself where the dialect has one: a statement run through the dialect would show its
  // failure and stop the program.
  if (auto assign = dialect->GetImpliedAssign()) {
    (void)assign->Execute(nullptr, ent, target, ProgramCopy(ent), Position(ent));
    return;
  }
  (void)dialect->ExecuteDirectCommand(target, ent, ProgramCopy(ent), std::make_shared<types::CodeRef>(Position(ent)));
}

void AssignVariable(interfaces::Interpretable& ent, const std::string& name, types::TokenPtr value) {
  types::TokenList target;
  target.Push(types::NewToken(TokenType::VARIABLE, name));
  AssignTokens(ent, std::move(target), std::move(value));
}

void JumpToLine(interfaces::Interpretable& ent, int64_t line) {
  auto dialect = ent.GetDialect();
  if (!dialect) return;
  auto go = dialect->GetCommands().Get("goto");
  if (!go) return;
  types::TokenList tl;
  tl.Open = true;
  tl.Push(types::NewToken(TokenType::NUMBER, std::to_string(line)));
  (void)go->Execute(nullptr, ent, tl, ProgramCopy(ent), Position(ent));
}

Result<FilePath> FullName(std::string_view workDir, std::string_view name) {
  FilePath out;
  if (name.starts_with('/')) {
    out.Full = std::string(name);
  } else {
    size_t from = 0, to = workDir.size();
    while (from < to && workDir[from] == '/') from++;
    while (to > from && workDir[to - 1] == '/') to--;
    const std::string_view dir = workDir.substr(from, to - from);
    out.Full = dir.empty() ? "/" + std::string(name) : std::string(dir) + "/" + std::string(name);
  }
  out.Path = files::GetPath(out.Full);
  out.File = files::GetFilename(out.Full);
  if (auto parts = files::CheckedParts(out.Path, out.File); !parts.Ok()) return parts.Err();
  return out;
}

Error PrintFailure(interfaces::Interpretable& ent, const std::string& text) {
  ent.PutStr(text + "\r\n");
  return dialect::Reported();
}

namespace {

// The text with its control characters dropped, or blanked; CR and LF kept when keepLines.
std::string ServiceText(std::string_view text, bool keepLines, bool blank) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : utils::DecodeUTF8(text)) {
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    if (!control || (keepLines && (c == '\r' || c == '\n'))) {
      utils::AppendUTF8(out, c);
    } else if (blank) {
      out += ' ';
    }
  }
  return out;
}

}  // namespace

std::string PrintableServiceText(std::string_view text) { return ServiceText(text, true, false); }

std::string LineField(std::string_view text) { return ServiceText(text, false, true); }

}  // namespace kestrodyn::plus
