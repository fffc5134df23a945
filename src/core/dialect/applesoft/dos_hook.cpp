// The DOS command hook: the lines a program prints after Ctrl-D (BLOAD, BSAVE, OPEN, WRITE, READ, CLOSE, ...)
// carried out on the file layer's volumes and open-file buffers, the slot's memory and the interpreter.
//
// Numbers in option fields are decimal, or hexadecimal after "$" (A$2000, A8192 and A08192 are one address);
// Logo's also take a sign and "0x". An empty field or a letter the command knows with no readable number is
// "SYNTAX ERROR". Every name passes the file layer's path check first, so no command reaches outside its volume.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialect/applesoft/dos_hook.h"

#include "api/client.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/standard_command_onerr.h"
#include "core/dialect/plus/program_chain.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/layer_files.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "files/path.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

namespace {

using interfaces::Interpretable;

const Error kSyntax("SYNTAX ERROR");
const Error kRange("RANGE ERROR");
const Error kNotFound("FILE NOT FOUND");

constexpr int64_t kDefaultAddress = 0x4000;
// Loads and saves stay inside the 64 K the 6502 sees: past it lie auxiliary memory and the next slot.
constexpr int64_t kAddressSpace = 0x10000;
constexpr int64_t kMaxOption = 2147483647;

std::string_view Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// "$" and hexadecimal digits, or decimal digits; with signedHex a sign may come first, and "0X" may stand for
// "$" (the field is upper-cased already). Larger magnitudes stop at kMaxOption.
std::optional<int64_t> OptionNumber(std::string_view s, bool signedHex) {
  int64_t sign = 1;
  if (signedHex && (s.starts_with('-') || s.starts_with('+'))) {
    sign = s[0] == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  int64_t base = 10;
  if (s.starts_with('$')) {
    base = 16;
    s.remove_prefix(1);
  } else if (signedHex && s.starts_with("0X")) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (const char c : s) {
    int64_t d = -1;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    }
    if (d < 0) return std::nullopt;
    v = std::min(v * base + d, kMaxOption);
  }
  return sign * v;
}

// The first field in lower case and the options by letter, a later field of a letter winning.
struct Fields {
  std::string name;
  std::array<std::optional<int64_t>, 26> options{};
  std::optional<int64_t> Get(char letter) const { return options[static_cast<size_t>(letter - 'A')]; }
};

// Splits at every comma. Letters not in `known`, and fields that begin with a blank, are ignored.
Result<Fields> SplitFields(std::string_view rest, std::string_view known, const DOSRules& rules) {
  Fields f;
  size_t at = 0;
  bool first = true;
  for (;;) {
    const size_t comma = rest.find(',', at);
    const std::string_view part = comma == std::string_view::npos ? rest.substr(at) : rest.substr(at, comma - at);
    if (first) {
      f.name = dialect::Lower(part);
      first = false;
    } else {
      if (part.empty()) return kSyntax;
      const std::string up = dialect::Upper(part);
      if (up[0] >= 'A' && up[0] <= 'Z' && known.find(up[0]) != std::string_view::npos) {
        const std::optional<int64_t> v = OptionNumber(std::string_view(up).substr(1), rules.signedHex);
        if (!v) return kSyntax;
        f.options[static_cast<size_t>(up[0] - 'A')] = *v;
      }
    }
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return f;
}

Result<std::shared_ptr<files::FileLayer>> Layer() {
  auto layer = files::Layer();
  if (!layer) return kNotFound;
  return layer;
}

Error CheckPath(const std::string& dir, const std::string& name) {
  if (auto parts = files::CheckedParts(dir, name); !parts.Ok()) return parts.Err();
  return {};
}

// The name a file of the work folder has: the name as given, else the name with the first of the types'
// extensions with which it exists.
Result<std::string> FoundName(files::FileLayer& layer, const std::string& dir, const std::string& name,
                              const std::vector<files::FileMeta>& types) {
  if (Error err = CheckPath(dir, name)) return err;
  if (layer.ExistsViaProvider(dir, name)) return name;
  for (const files::FileMeta& t : types) {
    std::string candidate = name + "." + t.Ext;
    if (layer.ExistsViaProvider(dir, candidate)) return candidate;
  }
  return kNotFound;
}

Result<filerecord::FileRecord> ReadFound(Interpretable& ent, const std::string& name,
                                         const std::vector<files::FileMeta>& types) {
  const std::string dir = ent.GetWorkDir();
  auto layer = Layer();
  if (!layer) return layer.Err();
  auto found = FoundName(**layer, dir, name, types);
  if (!found) return found.Err();
  return (*layer)->ReadBytesViaProvider(dir, *found, files::FileLayer::kMaxDOSFileBytes);
}

// A data file of the work folder, as the full path and as the folder and name the buffers are keyed by.
struct DataFile {
  std::string full, dir, file;
};

std::string JoinWorkDir(Interpretable& ent, const std::string& name) {
  std::string dir = ent.GetWorkDir();
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir + "/" + name;
}

Result<DataFile> DataFileOf(Interpretable& ent, const std::string& name, std::string_view ext) {
  DataFile d;
  d.full = JoinWorkDir(ent, name + std::string(ext));
  d.dir = files::GetPath(d.full);
  d.file = files::GetFilename(d.full);
  if (Error err = CheckPath(d.dir, d.file)) return err;
  return d;
}

// The name with the binary extension unless it has it.
std::string BinaryName(const std::string& name, const DOSRules& rules) {
  return name.ends_with(rules.binaryExt) ? name : name + std::string(rules.binaryExt);
}

Error LoadBinary(Interpretable& ent, std::string_view rest, bool run, const DOSRules& rules) {
  auto f = SplitFields(rest, rules.basicForms ? "ALB" : "AL", rules);
  if (!f) return f.Err();
  auto rec = rules.basicForms ? ReadFound(ent, f->name, files::GetTypeBin())
                              : ReadFound(ent, BinaryName(f->name, rules), {});
  if (!rec) return rec.Err();
  std::span<const uint8_t> bytes = rec->Content;
  if (const int64_t skip = f->Get('B').value_or(0); skip > 0 && static_cast<uint64_t>(skip) <= bytes.size())
    bytes = bytes.subspan(static_cast<size_t>(skip));
  const auto length = f->Get('L');
  if (length && *length < 0) return kRange;
  if (length && static_cast<uint64_t>(*length) <= bytes.size()) bytes = bytes.first(static_cast<size_t>(*length));
  int64_t address = kDefaultAddress;
  if (const auto a = f->Get('A')) {
    address = *a;
  } else if (rec->Address != 0 && rules.basicForms) {
    address = rec->Address;
  }
  if (address < 0 || address >= kAddressSpace || address + static_cast<int64_t>(bytes.size()) > kAddressSpace)
    return kRange;
  const std::vector<uint64_t> words(bytes.begin(), bytes.end());
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int64_t g = memory::MemoryMap::MEMBASE(static_cast<int>(ent.GetMemIndex())) + address;
  if (!run) {
    mm.BlockWrite(g, words);
    return {};
  }
  mm.BlockWritePr(g, words);
  apple2helpers::GetCPU(ent).BasicMode = false;
  (void)apple2helpers::DoCall(address, ent, true);
  return {};
}

Error Verify(Interpretable& ent, std::string_view rest, const DOSRules& rules) {
  auto f = SplitFields(rest, "", rules);
  if (!f) return f.Err();
  auto rec = ReadFound(ent, f->name, files::GetTypeAll());
  return rec ? Error() : rec.Err();
}

// DELETE, LOCK, UNLOCK and RENAME change nothing here; a file they name that is not there is still no success.
Error NamedFile(Interpretable& ent, std::string_view rest, const DOSRules& rules) {
  auto f = SplitFields(rest, "", rules);
  if (!f) return f.Err();
  auto layer = Layer();
  if (!layer) return layer.Err();
  auto found = FoundName(**layer, ent.GetWorkDir(), f->name, files::GetTypeAll());
  return found ? Error() : found.Err();
}

Error BSave(Interpretable& ent, std::string_view rest, const DOSRules& rules) {
  auto f = SplitFields(rest, "AL", rules);
  if (!f) return f.Err();
  // A missing name would make a hidden file named only by its extension.
  if (f->name.empty()) return kSyntax;
  const std::string name = BinaryName(f->name, rules);
  const std::string dir = ent.GetWorkDir();
  if (Error err = CheckPath(dir, name)) return err;
  const auto length = f->Get('L');
  if (!length) return kSyntax;
  const int64_t address = f->Get('A').value_or(kDefaultAddress);
  if (address < 0 || *length < 0 || address >= kAddressSpace || address + *length > kAddressSpace) return kRange;
  std::vector<uint8_t> bytes(static_cast<size_t>(*length));
  for (int64_t j = 0; j < *length; ++j)
    bytes[static_cast<size_t>(j)] = static_cast<uint8_t>(ent.GetMemory(address + j));
  auto layer = Layer();
  if (!layer) return layer.Err();
  return (*layer)->WriteBytesViaProvider(dir, name, bytes);
}

Error RunFile(Interpretable& ent, std::string_view rest, bool chain) {
  const std::string path = JoinWorkDir(ent, dialect::Lower(rest));
  if (Error err = CheckPath(files::GetPath(path), files::GetFilename(path))) return err;
  if (Error err = plus::LoadProgram(ent, path)) return err;
  if (!chain) {
    ent.Run(false);
    // The run loop must not step past the first statement once the printing statement returns.
    if (auto pc = ent.GetPC()) pc->SubIndex = -1;
    return {};
  }
  plus::ContinueAtFirstLine(ent);
  return {};
}

// A data command's name and options: under the BASICs' forms split at commas, else the whole text as the name.
Result<Fields> DataFields(std::string_view rest, std::string_view known, const DOSRules& rules) {
  if (rules.basicForms) return SplitFields(rest, known, rules);
  Fields f;
  f.name = dialect::Lower(rest);
  return f;
}

Error Open(Interpretable& ent, std::string_view rest, const DOSRules& rules) {
  Error err;
  if (auto f = DataFields(rest, "L", rules); !f) {
    err = f.Err();
  } else if (f->name.empty()) {
    err = kSyntax;
  } else if (auto d = DataFileOf(ent, f->name, rules.dataExt); !d) {
    err = d.Err();
  } else if (auto layer = Layer(); !layer) {
    err = layer.Err();
  } else {
    err = (*layer)->DOSOPEN(d->dir, d->file, f->Get('L').value_or(0));
  }
  ent.SetOutChannel("");
  ent.SetFeedBuffer("");
  return err;
}

// READ and WRITE: record numbers count from 0.
Error ReadWrite(Interpretable& ent, std::string_view rest, bool write, const DOSRules& rules) {
  auto f = DataFields(rest, "R", rules);
  if (!f) return f.Err();
  auto d = DataFileOf(ent, f->name, rules.dataExt);
  if (!d) return d.Err();
  auto layer = Layer();
  if (!layer) return layer.Err();
  const int64_t record = f->Get('R').value_or(0);
  if (!write) {
    if (Error err = (*layer)->DOSREAD(d->dir, d->file, record)) return err;
    ent.SetInChannel(d->full);
    return {};
  }
  if (Error err = (*layer)->DOSWRITE(d->dir, d->file, record)) return err;
  apple2helpers::UseLayerFiles();
  ent.SetOutChannel(d->full);
  return {};
}

// The file APPEND and CLOSE name: name and the data extension, or under the rules' sequential extension when that
// one is not open.
Result<DataFile> SequentialFileOf(Interpretable& ent, std::string_view rest, const DOSRules& rules,
                                  const std::shared_ptr<files::FileLayer>& layer) {
  const std::string name = dialect::Lower(rest);
  auto d = DataFileOf(ent, name, rules.dataExt);
  if (!d || rules.sequentialExt.empty() || layer->IsOpen(d->dir + "/" + d->file)) return d;
  return DataFileOf(ent, name, rules.sequentialExt);
}

Error Append(Interpretable& ent, std::string_view rest, const DOSRules& rules) {
  auto layer = Layer();
  if (!layer) return layer.Err();
  auto d = SequentialFileOf(ent, rest, rules, *layer);
  if (!d) return d.Err();
  if (Error err = (*layer)->DOSAPPEND(d->dir, d->file)) return err;
  apple2helpers::UseLayerFiles();
  ent.SetOutChannel(d->full);
  return {};
}

Error Close(Interpretable& ent, std::string_view rest, bool all, const DOSRules& rules) {
  Error err;
  if (auto layer = Layer(); !layer) {
    err = layer.Err();
  } else if (all) {
    err = (*layer)->DOSCLOSEALL();
  } else if (auto d = SequentialFileOf(ent, rest, rules, *layer); !d) {
    err = d.Err();
  } else {
    err = (*layer)->DOSCLOSE(d->dir, d->file);
  }
  ent.SetOutChannel("");
  ent.SetInChannel("");
  ent.SetFeedBuffer("");
  return err;
}

void PRNumber(Interpretable& ent, std::string_view rest, const DOSRules& rules) {
  if (!rules.basicForms) return;
  switch (utils::StrToInt(rest)) {
    case 0:
      apple2helpers::TEXT40(ent);
      ent.SetMemory(0xC000, 0);
      break;
    case 3:
      apple2helpers::TEXT80(ent);
      ent.SetMemory(0xC001, 0);
      break;
    default:
      break;
  }
}

enum class Word { BRUN, BLOAD, VERIFY, BSAVE, RUN, CHAIN, WRITE, READ, APPEND, CLOSE, OPEN, PR, NAMED };

// In the order they are tried: the first word the line begins with is the command.
constexpr std::array<std::pair<std::string_view, Word>, 16> kWords{{
    {"BRUN", Word::BRUN},
    {"BLOAD", Word::BLOAD},
    {"VERIFY", Word::VERIFY},
    {"BSAVE", Word::BSAVE},
    {"RUN", Word::RUN},
    {"CHAIN", Word::CHAIN},
    {"WRITE", Word::WRITE},
    {"READ", Word::READ},
    {"APPEND", Word::APPEND},
    {"CLOSE", Word::CLOSE},
    {"OPEN", Word::OPEN},
    {"PR#", Word::PR},
    {"DELETE", Word::NAMED},
    {"UNLOCK", Word::NAMED},
    {"LOCK", Word::NAMED},
    {"RENAME", Word::NAMED},
}};

}  // namespace

Error RunDOSCommand(Interpretable& ent, const std::string& cmd, const DOSRules& rules) {
  if (auto conn = api::CONN(); conn && rules.basicForms) conn->LogMessage("UCL", "Dos command: " + cmd);
  for (const auto& [word, which] : kWords) {
    if (!std::string_view(cmd).starts_with(word)) continue;
    // Without the BASICs' forms these words mean nothing; no other word begins them.
    if (!rules.basicForms && (which == Word::BRUN || which == Word::VERIFY || which == Word::NAMED)) return {};
    const std::string_view rest = Trim(std::string_view(cmd).substr(word.size()));
    switch (which) {
      case Word::BRUN: return LoadBinary(ent, rest, true, rules);
      case Word::BLOAD: return LoadBinary(ent, rest, false, rules);
      case Word::VERIFY: return Verify(ent, rest, rules);
      case Word::BSAVE: return BSave(ent, rest, rules);
      case Word::RUN: return RunFile(ent, rest, false);
      case Word::CHAIN: return RunFile(ent, rest, true);
      case Word::WRITE: return ReadWrite(ent, rest, true, rules);
      case Word::READ: return ReadWrite(ent, rest, false, rules);
      case Word::APPEND: return Append(ent, rest, rules);
      case Word::CLOSE: return Close(ent, rest, cmd == "CLOSE", rules);
      case Word::OPEN: return Open(ent, rest, rules);
      case Word::PR: PRNumber(ent, rest, rules); return {};
      case Word::NAMED: return NamedFile(ent, rest, rules);
    }
  }
  return {};
}

Error DialectApplesoft::ProcessDynamicCommand(Interpretable& ent, const std::string& cmd) {
  Error err = RunDOSCommand(ent, cmd);
  // The trap is offered the error here, where its number and line can still be left for the handler.
  if (err && ent.HandleError()) {
    NoteTrappedError(ent, err);
    return {};
  }
  return err;
}

}  // namespace kestrodyn::applesoft
