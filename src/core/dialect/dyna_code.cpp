// Code items built from text or from code files, their lines, includes and
// the binding of arguments to parameters.
#include "core/dialect/dyna_code.h"

#include <algorithm>

#include "base/panic.h"
#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"
#include "files/file_layer.h"
#include "files/path.h"
#include "runestring/rune_string.h"
#include "utils/text.h"

namespace kestrodyn::dialect {

using types::NewToken;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

// Builds callable code items from text or user files and binds call arguments to their parameters.
// Both builders feed lines to Parse, which tokenizes one, cuts it at colons and stores it under
// its number, or follows an include directive back into ParseFile. The item's dialect does the
// tokenizing and evaluating while it is alive; otherwise a bare base dialect stands in. At call
// time, SeedParams writes arguments as string variables and SeedParamsData sets them as tokens
// through the interpreter.
std::string Blankless(std::string_view text) { return std::string(utils::Trim(text, ' ')); }

// The values an evaluation gives: a list's items, or the one result.
std::vector<TokenPtr> Values(const TokenPtr& result, bool spreadList) {
  if (!result) return {};
  // A list is spread only on request; otherwise it counts as one value. A list token without a
  // list gives no values.
  if (spreadList && result->Type == TokenType::LIST)
    return result->List ? result->List->Content.ToVector() : std::vector<TokenPtr>{};
  return {result};
}

// What an item without a dialect parses and evaluates with; the base keeps
// no state between calls.
Dialect& Bare() {
  // One instance per thread, so interpreters on different threads do not share it.
  thread_local Dialect bare;
  return bare;
}

}  // namespace

Result<UserTextFile> ReadUserTextFile(const std::string& path) {
  // Leading slashes go too, so "/lib/a.bas" is read as a.bas in "local/lib".
  std::string p = Blankless(path);
  while (!p.empty() && p.front() == '/') p.erase(0, 1);
  const std::string dir = files::GetPath(p);
  const std::string file = files::GetFilename(p);
  if (file.empty()) return Error("Invalid path");
  const std::string folder = dir.empty() ? "local" : "local/" + dir;
  auto layer = files::Layer();
  if (!layer) return Error("Invalid path");
  auto rec = layer->ReadBytesViaProvider(folder, file, kMaxCodeFileBytes);
  if (!rec.Ok()) return rec.Err();
  UserTextFile out;
  // Folding the file name makes A.BAS and a.bas the same file to the include check in ParseFile.
  out.key = files::NormalDir(folder) + "/" + Lower(file);
  std::string line;
  for (const uint8_t b : rec->Content) {
    if (b == '\n') {
      // Lines may end in LF or CRLF; the CR before a line feed is dropped.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(b));
    }
  }
  // Keeps a last line that has no line feed. After a final line feed nothing is left, so no empty
  // line is added.
  if (!line.empty()) out.lines.push_back(std::move(line));
  return out;
}

DynaCode::DynaCode() {
  Code->Changed = true;
  Params.Open = true;
}

bool DynaCode::ParseFile(const std::string& path) {
  auto f = ReadUserTextFile(path);
  if (!f.Ok()) return false;
  // including_ holds just the files now being read, outermost first. A file that includes itself,
  // directly or through others, is skipped as if read, but including it twice in a row works,
  // since its key is popped after each reading.
  if (std::find(including_.begin(), including_.end(), f->key) != including_.end()) return true;
  if (static_cast<int>(including_.size()) >= kMaxIncludeDepth) return true;
  including_.push_back(f->key);
  for (const auto& l : f->lines) {
    if (!Blankless(l).empty()) (void)Parse(l);
  }
  including_.pop_back();
  return true;
}

Error DynaCode::Parse(const std::string& text) {
  const std::string line = Blankless(text);
  // "${include a}" leaves "include a" between the braces, and the text from position 8 is the path
  // "a". Any other directive is ignored without an error.
  if (line.size() >= 3 && line.starts_with("${") && line.ends_with("}")) {
    const std::string inner = line.substr(2, line.size() - 3);
    if (inner.starts_with("include ")) (void)ParseFile(inner.substr(8));
    return {};
  }
  // The item does not own its dialect, so the reference is locked for each call and may come back
  // empty.
  auto dia = Dialect.lock();
  const auto runes = runestring::Cast(line);
  auto tl = dia ? dia->Tokenize(runes) : Bare().Tokenize(runes);
  if (!tl || tl->Size() == 0) return Error("Syntax Error");
  if (tl->Content[0]->Type != TokenType::NUMBER)
    tl->UnShift(NewToken(TokenType::NUMBER, std::to_string(Code->Size() + 1)));
  const int64_t number = tl->Shift()->AsInteger();
  const auto colon = NewToken(TokenType::SEPARATOR, ":");
  auto parts = dia ? dia->SplitOnToken(*tl, *colon) : Bare().SplitOnToken(*tl, *colon);
  types::Line stored;
  for (auto& part : parts) stored.Push(types::Statement(std::move(part)));
  Code->Put(number, std::move(stored));
  Code->Changed = true;
  return {};
}

std::pair<TokenPtr, Error> DynaCode::evaluate(interfaces::Interpretable& ent, const TokenList& tokens) {
  if (auto dia = Dialect.lock()) return dia->ParseTokensForResult(ent, tokens);
  return Bare().ParseTokensForResult(ent, tokens);
}

void DynaCode::SeedParams(const TokenList& values, interfaces::Interpretable& ent) {
  // An error still comes with a value, which is taken.
  const auto given = Values(evaluate(ent, values).first, true);
  auto local = ent.GetLocal();
  if (!local) return;
  size_t next = 0;
  for (const auto& p : Params.Content) {
    if (!p) continue;
    // Parameters without a value are set to an empty string: for A and B called with 5, A is "5"
    // and B is "".
    const std::string text = next < given.size() && given[next] ? given[next]->Content : "";
    ++next;
    (void)local->CreateString(p->Content, text);
  }
}

void DynaCode::SeedParamsData(const TokenList& values, interfaces::Interpretable& ent) {
  std::vector<TokenPtr> given;
  if (values.Size() > 0) {
    auto [result, err] = evaluate(ent, values);
    if (err) throw Panic(err.Text());
    // With a single parameter a list argument is bound whole; with two or more its items are dealt
    // out in order. Unlike in SeedParams, an evaluation error ends the binding with a panic.
    given = Values(result, Params.Size() > 1);
  }
  size_t next = 0;
  for (const auto& p : Params.Content) {
    if (!p) continue;
    TokenPtr v = next < given.size() && given[next] ? given[next] : NewToken(TokenType::UNKNOWN, "");
    ++next;
    ent.SetData(Lower(p->Content), std::move(v));
  }
}

bool DynaCode::HasToken(TokenType type, std::string_view text) const {
  // Scans every stored token on each call. The type must match exactly, the text in any letter
  // case.
  for (const auto& [number, line] : *Code->C)
    for (const auto& st : line)
      for (const auto& t : st.Content)
        if (t && t->Type == type && EqualFold(t->Content, text)) return true;
  return false;
}

std::shared_ptr<DynaCode> NewDynaCodeWithRootDiaS(const std::string& name, std::shared_ptr<interfaces::Dialecter> dia,
                                                  const std::string& text, bool numbered) {
  auto item = std::make_shared<DynaCode>();
  item->Name = name;
  // Must be set before the lines are parsed, as Parse tokenizes with it.
  item->Dialect = dia;
  for (size_t at = 0;;) {
    // Only CRLF separates lines here, and an empty text still gives one empty entry.
    const size_t end = text.find("\r\n", at);
    item->RawCode.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  for (size_t i = 0; i < item->RawCode.size(); ++i) {
    const std::string line = Blankless(item->RawCode[i]);
    if (line.empty()) continue;
    (void)item->Parse(numbered ? std::to_string(i + 1) + " " + line : line);
  }
  item->ReturnOnEnd = true;
  return item;
}

// A file that cannot be read still gives an item, with no lines in it. RawCode and ReturnOnEnd are
// not set here, unlike in the text builder.
std::shared_ptr<DynaCode> NewDynaCodeWithRootDia(const std::string& name, std::shared_ptr<interfaces::Dialecter> dia,
                                                 const std::string& path) {
  auto item = std::make_shared<DynaCode>();
  item->Name = name;
  item->Dialect = dia;
  (void)item->ParseFile(path);
  return item;
}

}  // namespace kestrodyn::dialect
