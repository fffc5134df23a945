// PACKAGE and its five sub-commands.
#include "core/dialect/applesoft/standard_command_package.h"

#include <vector>

#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/package.h"
#include "files/path.h"

namespace kestrodyn::applesoft {

using types::TokenType;

namespace {

// Package files are kept at the top of the user's folder, whatever the work folder.
const char* const kPackageFolder = "local";

// A function token can carry its opening bracket as the last character of its own text, so it has
// to count as an opener too; otherwise the commas between its arguments would be taken for value
// separators.
bool Opens(const types::Token& t) {
  return t.Type == TokenType::OBRACKET || ((t.Type == TokenType::FUNCTION || t.Type == TokenType::PLUSFUNCTION) &&
                                           !t.Content.empty() && (t.Content.back() == '(' || t.Content.back() == '{'));
}

// The tokens from first on cut at commas outside brackets: always one part at least.
std::vector<types::TokenList> SplitValues(const types::TokenList& tokens, size_t first) {
  // Starting with one part means no tokens give a single empty part, and A,,B gives three with the
  // middle one empty.
  std::vector<types::TokenList> parts(1);
  parts.back().Open = true;
  int depth = 0;
  for (size_t i = first; i < tokens.Content.size(); ++i) {
    const types::TokenPtr& t = tokens.Content[i];
    if (!t) continue;
    // Only a comma at depth 0 cuts. In F(A,B),C the depth is 1 at the first comma and 0 at the
    // second, which gives the two parts F(A,B) and C.
    if (depth == 0 && t->Type == TokenType::SEPARATOR && t->Content == ",") {
      parts.emplace_back().Open = true;
      continue;
    }
    if (Opens(*t)) ++depth;
    // A closing bracket without an opener leaves the depth at 0; a negative depth would stop every
    // later comma from cutting.
    if (t->Type == TokenType::CBRACKET && depth > 0) --depth;
    parts.back().Push(t);
  }
  return parts;
}

// The top of the file system holds only the volumes: a name without a folder is taken in the user's folder.
std::string FolderOf(const std::string& name) {
  const std::string dir = files::GetPath(name);
  return dir.empty() ? std::string("local") : dir;
}

Result<files::Package> ReadPackage(const std::string& file) {
  Result<filerecord::FileRecord> read = files::Layer()->ReadBytesViaProvider(kPackageFolder, file);
  if (!read.Ok()) return read.Err();
  files::Package package;
  if (Error err = package.UnmarshalBinary(read->Content)) return err;
  return package;
}

// The package is turned into bytes before the file layer is called, so a failure there writes
// nothing.
Error WritePackage(const std::string& file, const files::Package& package) {
  Result<std::vector<uint8_t>> bytes = package.MarshalBinary();
  if (!bytes.Ok()) return bytes.Err();
  return files::Layer()->WriteBytesViaProvider(kPackageFolder, file, *bytes);
}

}  // namespace

// Checks the sub-command and its argument count, evaluates the values, then reads the package,
// edits it in memory and writes it back as the last step. Every error on the way returns before
// that write, so the stored file stays as it was.
std::pair<int64_t, Error> StandardCommandPACKAGE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller,
                                                          const types::TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (tokens.Size() < 2 || !tokens.Content[0] || !tokens.Content[1]) return {0, Error("SYNTAX ERROR")};
  const std::string command = dialect::Lower(tokens.Content[0]->Content);
  // The name is the token's own text and is not evaluated, while the values after it are
  // expressions.
  const std::string name = tokens.Content[1]->Content;
  const std::string file = name + ".q7p";
  const bool nothingAfterName = tokens.Size() == 2;

  if (command != "create" && command != "add" && command != "del" && command != "tag" && command != "tagfile")
    return {0, Error("No such PACKAGE command: " + command)};
  if (command == "add" && nothingAfterName) return {0, Error("PACKAGE ADD needs a file")};
  if (command == "del" && nothingAfterName) return {0, Error("PACKAGE DEL needs a file")};
  // Tokens 0 and 1 are the sub-command and the package name, so the values begin at 2.
  const std::vector<types::TokenList> parts = SplitValues(tokens, 2);
  if (command == "tag" && (nothingAfterName || parts.size() < 2))
    return {0, Error("PACKAGE TAG needs a name and value")};
  if (command == "tagfile" && (nothingAfterName || parts.size() < 3))
    return {0, Error("PACKAGE TAGFILE needs a file, name and value")};

  std::vector<std::string> values;
  // CREATE takes no values, so whatever follows its name is not evaluated.
  if (command != "create") {
    auto dialect = caller.GetDialect();
    if (!dialect) return {0, Error("SYNTAX ERROR")};
    for (const types::TokenList& part : parts) {
      // An empty part is an empty value, handed on for the file layer to refuse.
      if (part.Size() == 0) {
        values.emplace_back();
        continue;
      }
      auto [value, err] = dialect->ParseTokensForResult(caller, part);
      if (err) return {0, err};
      // An expression without a result becomes an empty string, which keeps values in step with
      // parts; the fixed indexes used for TAG and TAGFILE rely on the part counts checked above.
      values.push_back(value ? value->Content : std::string());
    }
  }

  files::Package package;
  // CREATE starts from an empty package and reads nothing; the others fail here when the file
  // cannot be read or decoded.
  if (command == "create") {
    package.Name = name;
  } else {
    Result<files::Package> read = ReadPackage(file);
    if (!read.Ok()) return {0, read.Err()};
    package = std::move(*read);
  }
  if (command == "add") {
    // Entries are named without their folder. One unreadable file ends the command before the
    // write, so the files added ahead of it are not stored either.
    for (const std::string& v : values) {
      Result<filerecord::FileRecord> entry = files::Layer()->ReadBytesViaProvider(FolderOf(v), files::GetFilename(v));
      if (!entry.Ok()) return {0, entry.Err()};
      package.Add(files::GetFilename(v), "", std::move(entry->Content));
    }
  } else if (command == "del") {
    // The folder is cut off as ADD does it, so the same path names the same entry in both.
    for (const std::string& v : values) package.Remove(files::GetFilename(v));
  } else if (command == "tag") {
    package.SetMetadata(values[0], values[1]);
  } else if (command == "tagfile") {
    if (Error err = package.SetFileMetadata(values[0], values[1], values[2])) return {0, err};
  }
  if (Error err = WritePackage(file, package)) return {0, err};
  apple2helpers::PutStr(caller, (command == "create" ? "Created " : "Updated ") + file);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
