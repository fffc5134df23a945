// The shell's Ctrl-D file commands: BLOAD of binary files from the work
// folder, and data files in the user's folder that programs WRITE, APPEND,
// READ and CLOSE.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/dialect/shell/channel_sink.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/host.h"
#include "files/path.h"
#include "utils/files.h"
#include "utils/number.h"

namespace kestrodyn::shell {

namespace fs = std::filesystem;

namespace {

const Error kNotFound("FILE NOT FOUND");
const Error kIOError("I/O ERROR");
const Error kBadName("SYNTAX ERROR");

std::string trim(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// The file name, lower-cased, and the options by their letter.
struct Params {
  std::string name;
  std::vector<std::pair<char, int32_t>> options;
  bool Option(char letter, int32_t& out) const {
    bool found = false;
    for (const auto& [l, v] : options) {
      if (l == letter) {
        out = v;
        found = true;
      }
    }
    return found;
  }
};

Params parse(std::string_view rest) {
  Params p;
  const std::string text = trim(rest);
  size_t at = 0;
  bool first = true;
  for (;;) {
    const size_t comma = text.find(',', at);
    const std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (first) {
      p.name = dialect::Lower(part);
      first = false;
    } else if (!part.empty() && part[0] >= 'A' && part[0] <= 'Z') {
      p.options.emplace_back(part[0], utils::StrToInt(std::string_view(part).substr(1)));
    }
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return p;
}

// The data file of a name in the interpreter's work folder, inside the
// user folder; none for a name that is not a plain file name or a path that
// resolves outside the user folder.
Result<std::string> dataFile(interfaces::Interpretable& ent, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return kBadName;
  }
  const std::string path = files::GetUserPath("Kestrodyn", {ent.GetWorkDir(), name + ".d"});
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(files::GetUserDirectory("Kestrodyn"), ec);
  if (ec) return kIOError;
  const fs::path abs = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return kIOError;
  const fs::path rel = abs.lexically_relative(root);
  if (rel.empty() || rel == "." || *rel.begin() == "..") return kBadName;
  return path;
}

Error bload(interfaces::Interpretable& ent, const Params& p) {
  int32_t address = 16384;
  p.Option('A', address);
  const std::string dir = ent.GetWorkDir();
  const std::string file = p.name + ".s";
  auto layer = files::Layer();
  if (!layer->ExistsViaProvider(dir, file)) return kNotFound;
  auto rec = layer->ReadBytesViaProvider(dir, file, files::FileLayer::kMaxDOSFileBytes);
  if (!rec) return rec.Err();
  const std::vector<uint8_t>& bytes = rec->Content;
  size_t count = bytes.size();
  int32_t length = 0;
  if (p.Option('L', length) && length >= 0 && static_cast<size_t>(length) <= count) count = static_cast<size_t>(length);
  for (size_t j = 0; j < count; ++j) {
    const int64_t a = ((int64_t{address} + static_cast<int64_t>(j)) % 65536 + 65536) % 65536;
    ent.SetMemory(a, bytes[j]);
  }
  return {};
}

Error write(interfaces::Interpretable& ent, const Params& p, bool append) {
  auto path = dataFile(ent, p.name);
  if (!path) return path.Err();
  auto sink = ChannelSink::Installed();
  // What the earlier channel still holds goes to its file before this one
  // (maybe the same file) starts.
  if (const std::string old = ent.GetOutChannel(); !old.empty()) {
    (void)sink->Close(old);
    ent.SetOutChannel("");
  }
  std::error_code ec;
  fs::create_directories(fs::path(*path).parent_path(), ec);
  size_t existing = 0;
  if (append && fs::is_regular_file(*path, ec)) {
    existing = static_cast<size_t>(fs::file_size(*path, ec));
    // Proves the file can be written to, adding nothing.
    if (files::WriteString(*path, "", true)) return kIOError;
  } else if (files::WriteString(*path, "", false)) {
    return kIOError;
  }
  sink->Open(*path, existing);
  ent.SetOutChannel(*path);
  return {};
}

Error read(interfaces::Interpretable& ent, const Params& p) {
  int32_t first = 1;
  p.Option('R', first);
  auto path = dataFile(ent, p.name);
  if (!path) return path.Err();
  if (!files::Exists(*path)) return kNotFound;
  // What is still pending for a file being written belongs in it first.
  if (ChannelSink::Installed()->Flush(*path)) return kIOError;
  std::error_code ec;
  const auto size = fs::file_size(*path, ec);
  if (ec || size > kMaxFeedBytes) return kIOError;
  const utils::TextFileLines lines = utils::ReadTextFile(*path);
  if (lines.error) return kIOError;
  std::string text;
  for (size_t i = first < 0 ? 0 : static_cast<size_t>(first); i < lines.lines.size(); ++i) {
    if (!text.empty()) text += "\r\n";
    text += lines.lines[i];
  }
  ent.SetFeedBuffer(text);
  return {};
}

Error close(interfaces::Interpretable& ent) {
  Error err;
  if (const std::string channel = ent.GetOutChannel(); !channel.empty()) {
    err = ChannelSink::Installed()->Close(channel);
  }
  ent.SetOutChannel("");
  ent.SetFeedBuffer("");
  return err;
}

}  // namespace

Error DialectShell::ProcessDynamicCommand(interfaces::Interpretable& ent, const std::string& cmd) {
  auto rest = [&](std::string_view prefix) { return std::string_view(cmd).substr(prefix.size()); };
  auto is = [&](std::string_view prefix) { return std::string_view(cmd).starts_with(prefix); };
  if (is("BLOAD")) return bload(ent, parse(rest("BLOAD")));
  if (is("RUN")) return {};
  if (is("WRITE")) return write(ent, parse(rest("WRITE")), false);
  if (is("READ")) return read(ent, parse(rest("READ")));
  if (is("APPEND")) return write(ent, parse(rest("APPEND")), true);
  if (is("CLOSE") || is("OPEN")) return close(ent);
  return {};
}

}  // namespace kestrodyn::shell
