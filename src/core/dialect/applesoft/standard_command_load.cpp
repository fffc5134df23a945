// LOAD, the program-file loader behind it and RUN "name", and the program-image rewrite that LOAD and the other
// writers of the stored program share.
#include "core/dialect/applesoft/standard_command_load.h"

#include <unordered_map>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/machine_args.h"
#include "core/dialect/applesoft/program_image.h"
#include "core/dialect/applesoft/program_text.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "files/path.h"
#include "fmt/kfmt.h"
#include "utils/files.h"
#include "utils/text.h"

namespace kestrodyn::applesoft {

using types::TokenType;

namespace {

const Error kLoadNeedsName("LOAD needs a \"filename\"");
const Error kFileNotFound("FILE NOT FOUND");
// The file layer's refusal of a file past the limit, in the languages' own words.
const Error kFileTooLarge("FILE TOO LARGE");
// Far more text than a program that fits in memory: a larger file is refused before it is read.
constexpr size_t kMaxProgramTextBytes = 16 << 20;
// A NUL byte is never in a program text: such a file is binary, and is refused before anything changes.
const Error kNotProgramText("FILE TYPE MISMATCH");

// The short name of the language the file's dialect needs switching to, or "" when the current one serves.
std::string SwitchTarget(const std::string& fileDialect, const std::string& title) {
  if (fileDialect == "shell" && title != "Shell") return fileDialect;
  if (fileDialect == "fp" && title != "Applesoft") return fileDialect;
  if (fileDialect == "int" && title != "INTEGER") return fileDialect;
  return {};
}

// A program too large for memory keeps the lines whose records fit, so the stored program and its image agree;
// "OUT OF MEMORY" says that the rest was dropped. The image is the kept lines': the records that fit, each linking
// past itself, are theirs word for word.
Error KeepWhatFits(interfaces::Interpretable& ent, interfaces::Dialecter& d, std::vector<uint64_t>& image) {
  types::Algorithm code = ent.GetCode();
  image = d.GetMemoryRepresentation(code);
  const size_t fit = FittingImageWords(ProgramStart(ent), MemSiz(ent), image);
  if (fit == image.size()) return {};
  image.resize(fit);
  // The fitting words end on a record boundary, and each record links past itself.
  size_t kept = 0;
  for (size_t p = 0; p < fit; p = static_cast<size_t>(image[p + 1])) ++kept;
  std::vector<int64_t> dropped;
  for (const auto& [number, line] : *code.C)
    if (kept > 0) {
      --kept;
    } else {
      dropped.push_back(number);
    }
  for (const int64_t number : dropped) code.Remove(number);
  return Error("OUT OF MEMORY");
}

std::unordered_map<std::string, LoadedProgramWriter>& Writers() {
  static std::unordered_map<std::string, LoadedProgramWriter> writers;
  return writers;
}

}  // namespace

void RegisterLoadedProgramWriter(const std::string& title, LoadedProgramWriter write) { Writers()[title] = write; }

Error WriteProgramImageOf(interfaces::Interpretable& ent) {
  auto dialect = ent.GetDialect();
  if (!dialect) return {};
  if (const auto writer = Writers().find(dialect->GetTitle()); writer != Writers().end()) return writer->second(ent, false);
  fixMemoryPtrs(ent);
  return {};
}

bool IsStoredLine(interfaces::Dialecter& d, const std::string& line) {
  auto tokens = d.Tokenize(runestring::Cast(line));
  if (!tokens || tokens->Content.empty() || !tokens->Content.front()) return false;
  const types::Token& first = *tokens->Content.front();
  return first.Type == TokenType::NUMBER || first.Type == TokenType::INTEGER ||
         (first.Type == TokenType::SEPARATOR && first.Content == ":");
}

Result<std::string> ProgramFileName(interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    const Error& missing) {
  if (tokens.Size() == 0) return missing;
  types::TokenList args = tokens;
  args.Open = true;
  if (caller.IsRunningDirect()) {
    std::string joined;
    for (const auto& t : tokens.Content)
      if (t) joined += t->Content;
    args.Content = {types::NewToken(TokenType::STRING, joined)};
  }
  auto dialect = caller.GetDialect();
  if (!dialect) return missing;
  auto [value, err] = dialect->ParseTokensForResult(caller, args);
  if (err) return err;
  if (!value || value->Content.empty()) return missing;
  return value->Content;
}

Error LoadProgramFile(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                      const std::string& givenName, std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC,
                      const LoadRules& rules) {
  std::string name = utils::Flatten7Bit(givenName);
  std::string text;
  bool haveText = false;
  if (name == "@") {
    Result<std::string> clip = apple2helpers::ReadClipboard();
    if (!clip.Ok()) return clip.Err();
    text = *clip;
    haveText = true;
  } else if (name == "!") {
    text = ent.GetFeedBuffer();
    haveText = true;
  }

  if (name.find('/') == std::string::npos) name = ent.GetWorkDir() + name;
  name = utils::LowerASCII(name);
  const std::string dir = files::GetPath(name);
  std::string file = files::GetFilename(name);
  if (!haveText) {
    if (Result<std::vector<std::string>> parts = files::CheckedParts(dir, file); !parts.Ok()) return parts.Err();
  }

  auto layer = files::Layer();
  std::vector<ProgramFileKind> types = rules.kinds;
  if (types.empty())
    for (const files::FileMeta& t : files::GetTypeCode()) types.push_back({t.Ext, t.Dialect});
  std::string typeList;
  for (const ProgramFileKind& t : types) typeList += (typeList.empty() ? "{" : " {") + t.ext + " " + t.dialect + "}";
  kfmt::Printf("code types: %s\n", "[" + typeList + "]");
  std::string fileDialect;
  bool found = false;
  // A name given with its extension is taken as it stands when that file is there.
  if (const std::string ext = files::GetExt(file);
      rules.takeGivenExtension && !haveText && !ext.empty() && layer->ExistsViaProvider(dir, file)) {
    found = true;
    fileDialect = files::GetInfo(ext).first.Dialect;
  }
  for (size_t i = 0; !found && i < types.size(); ++i) {
    const std::string candidate = file + "." + types[i].ext;
    kfmt::Printf("Trying type %s\n", types[i].ext);
    if (layer->ExistsViaProvider(dir, candidate)) {
      found = true;
      file = candidate;
      fileDialect = types[i].dialect;
    }
  }
  if (found) kfmt::Printf("*** Found as %s, dialect %s\n", file, fileDialect);
  if (!found && !haveText) {
    kfmt::Printf("Not found...\n");
    return kFileNotFound;
  }

  filerecord::FileRecord record;
  if (!haveText) {
    kfmt::Printf("Attempt to load p=%s, f=%s\n", dir, file);
    Result<filerecord::FileRecord> read = layer->ReadBytesViaProvider(dir, file, kMaxProgramTextBytes);
    if (!read.Ok()) return read.Err().Text() == utils::kFileTooLarge ? kFileTooLarge : read.Err();
    record = std::move(*read);
    text.assign(record.Content.begin(), record.Content.end());
  }

  if (text.find('\0') != std::string::npos) return kNotProgramText;

  // The file is read before the language changes, so a failed read leaves the slot as it was.
  auto dialect = ent.GetDialect();
  if (!dialect) return Error("No dialect");
  const bool wasRunning = ent.IsRunning();
  // The shell switches by starting a child interpreter in the new language: the program goes to the child.
  interfaces::InterpretablePtr child;
  interfaces::Interpretable* target = &ent;
  if (const std::string lang = found ? SwitchTarget(fileDialect, dialect->GetTitle()) : std::string(); !lang.empty()) {
    if (auto command = dialect->GetCommands().Get("lang")) {
      types::TokenList arg;
      arg.Open = true;
      arg.Push(types::NewToken(TokenType::VARIABLE, lang));
      (void)command->Execute(env, ent, arg, scope, LPC);
    }
    if ((child = ent.GetChild())) target = child.get();
    dialect = target->GetDialect();
    if (!dialect) return Error("No dialect");
  }
  target->SetFileRecord(record);

  kfmt::Printf("Parsing in dialect %s\n", dialect->GetTitle());
  const bool shell = dialect->GetTitle() == "Shell";
  int64_t skipped = 0;
  target->Clear();
  {
    SkipMemParseScope skip(dialect);
    int64_t number = 0;
    for (const std::string& piece : utils::SplitLines(text)) {
      std::string line = UnescapeProgramLine(piece);
      ++number;
      if (shell) {
        line = std::to_string(number) + "  " + line;
        kfmt::Printf("Autonumber shell: %s\n", line);
      }
      // A line without a number would run as typed and could undo the load (NEW): it is counted, not run.
      if (!IsStoredLine(*dialect, line)) {
        ++skipped;
        continue;
      }
      target->Parse(line);
    }
  }
  // The image is the one the language that parsed the text keeps.
  const auto writer = Writers().find(dialect->GetTitle());
  const Error tooLarge =
      writer != Writers().end() ? writer->second(*target, wasRunning) : WriteLoadedProgram(*target, *dialect);
  target->SetWorkDir(dir + "/");
  target->SetProgramDir(dir + "/");
  kfmt::Printf("Working dir is %s\n", dir + "/");
  if (skipped > 0) {
    apple2helpers::PutStr(*target, "Skipped " + std::to_string(skipped) + (skipped == 1 ? " line" : " lines") +
                                       " without a line number\r\n");
  }
  return tooLarge;
}

std::pair<int64_t, Error> StandardCommandLOAD::Execute(const std::shared_ptr<interfaces::Producable>& env,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  Result<std::string> name = ProgramFileName(caller, tokens, kLoadNeedsName);
  if (!name.Ok()) return {0, name.Err()};
  return {0, LoadProgramFile(env, caller, *name, std::move(scope), LPC)};
}

Error WriteLoadedProgram(interfaces::Interpretable& ent, interfaces::Dialecter& d) {
  if (!dynamic_cast<DialectApplesoft*>(&d)) {
    fixMemoryPtrs(ent);
    return {};
  }
  std::vector<uint64_t> image;
  Error err = KeepWhatFits(ent, d, image);
  fixMemoryPtrs(ent, image);
  return err;
}

void fixMemoryPtrs(interfaces::Interpretable& ent) {
  auto dialect = ent.GetDialect();
  if (!dialect) return;
  fixMemoryPtrs(ent, dialect->GetMemoryRepresentation(ent.GetCode()));
}

void fixMemoryPtrs(interfaces::Interpretable& ent, const std::vector<uint64_t>& image,
                   dialect::WrittenPages* pages) {
  const int64_t end = WriteProgramImage(ent, image, pages);
  ent.SetMemory(kVARTAB, static_cast<uint64_t>(end & 0xFF));
  ent.SetMemory(kVARTAB + 1, static_cast<uint64_t>(end >> 8));
  // A top that HIMEM: moved stays; one the cells do not hold sensibly becomes $9600.
  const int64_t top = MemSiz(ent);
  ent.SetMemory(kMEMSIZ, static_cast<uint64_t>(top & 0xFF));
  ent.SetMemory(kMEMSIZ + 1, static_cast<uint64_t>(top >> 8));
  if (auto dialect = ent.GetDialect()) dialect->InitVarmap(ent, ent.GetLocal());
}

}  // namespace kestrodyn::applesoft
