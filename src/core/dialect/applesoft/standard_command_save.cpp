// SAVE and the program-file writer behind it.
#include "core/dialect/applesoft/standard_command_save.h"

#include <vector>

#include "core/dialect/applesoft/program_text.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "files/path.h"
#include "utils/text.h"

namespace kestrodyn::applesoft {

namespace {

// Turns the stored program into text and writes it through the file layer. Execute takes the name
// from its arguments and passes it to SaveProgramFile, which builds the full path, gets the text
// from ProgramText and reports success on the screen. This one error serves both a missing
// argument and a name that names no file.
const Error kSaveNeedsName("SAVE needs a \"filename\"");

}  // namespace

std::string ProgramText(interfaces::Interpretable& ent) {
  types::Algorithm code = ent.GetCode();
  std::string out;
  for (const auto& [number, line] : *code.C) {
    std::string text = std::to_string(number) + "  ";
    bool first = true;
    for (const types::Statement& s : line) {
      if (!first) text += " : ";
      first = false;
      text += ent.TokenListAsString(s);
    }
    // Each line starts with its number, so out is empty only before the first one; the line end
    // therefore falls between lines.
    if (!out.empty()) out += "\r\n";
    out += EscapeProgramLine(text);
  }
  return out;
}

Error SaveProgramFile(interfaces::Interpretable& ent, const std::string& name) {
  auto dialect = ent.GetDialect();
  if (!dialect) return Error("No dialect");
  if (files::NamesNoFile(name)) return kSaveNeedsName;
  const std::string title = utils::LowerASCII(dialect->GetTitle());
  // Only the first letter of the lower-case title picks the extension; an empty title passes an
  // empty string.
  const std::string ext = files::GetPreferredExt(title.substr(0, 1));
  std::string path = utils::Flatten7Bit(name + "." + ext);
  // The two are joined as they stand, so the work folder must end in a slash: /local/ and
  // Hello.apl give /local/Hello.apl.
  if (const std::string work = ent.GetWorkDir(); !work.empty() && path.front() != '/') path = work + path;
  path = utils::LowerASCII(path);
  // Tested after the name, so a bad name is an error even when there is no program to write.
  if (ent.GetCode().Size() == 0) return {};
  const std::string text = ProgramText(ent);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  if (Error err = files::Layer()->WriteBytesViaProvider(files::GetPath(path), files::GetFilename(path), bytes))
    return err;
  apple2helpers::PutStr(ent, "Ok: Saved \"" + path + "\"\r\n");
  return {};
}

std::pair<int64_t, Error> StandardCommandSAVE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  Result<std::string> name = ProgramFileName(caller, tokens, kSaveNeedsName);
  if (!name.Ok()) return {0, name.Err()};
  return {0, SaveProgramFile(caller, *name)};
}

}  // namespace kestrodyn::applesoft
