// Completions of the word before the cursor at a BASIC prompt, chosen by what the statement typed so far makes of
// the word.
#include "core/dialect/completions.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"
#include "utils/utf8.h"

namespace kestrodyn::dialect {

namespace {

using types::NewToken;
using types::TokenType;

bool In(std::string_view text, std::span<const std::string_view> words) {
  const std::string lower = Lower(text);
  return std::find(words.begin(), words.end(), lower) != words.end();
}

bool IsKeywordToken(const types::TokenPtr& t) { return t && t->Type == TokenType::KEYWORD; }

// The names of a table that begin with the word, in byte order.
template <class Map>
std::vector<std::string> Matching(const Map& table, const std::string& word) {
  std::vector<std::string> names;
  for (const auto& [name, item] : table)
    if (name.starts_with(word)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// The files and folders the typed path names, relative to the working directory when the path is.
int64_t FileNames(interfaces::Interpretable& ent, const std::string& word, types::TokenList& out) {
  std::string path;
  for (const char c : word)
    if (c != '"') path += c;
  std::string prefix;
  if (!path.starts_with('/')) {
    prefix = ent.GetWorkDir();
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    prefix += '/';
  }
  const std::string search = prefix + path;
  kfmt::Printf("I will try autocomplete for files based on a path of [%s]\n", search);
  auto layer = files::Layer();
  if (!layer) return static_cast<int64_t>(path.size());
  const files::Completions found = layer->GetCompletions(search);
  const auto add = [&](const std::string& full, bool dir) {
    // An entry outside the working directory cannot be written relative to it.
    if (!full.starts_with(prefix)) return;
    const std::string entry = full.substr(prefix.size());
    if (entry.empty() || entry == "/" || entry.ends_with("..") || entry == path) return;
    kfmt::Printf(dir ? "dir: %s\n" : "file: %s\n", entry);
    out.Push(NewToken(TokenType::STRING, dir ? entry + "/" : entry));
  };
  for (const auto& d : found.Dirs) add(d, true);
  for (const auto& f : found.Files) add(f, false);
  return static_cast<int64_t>(path.size());
}

// What the tokens of the statement before the word make of it: the statement names files, offers nothing, or
// starts (a keyword is wanted) or goes on (a function is).
struct WordPlace {
  bool files = false, silent = false, start = true;
};

WordPlace PlaceIn(Dialect& d, interfaces::Interpretable& ent, const runestring::RuneString& before,
                  const CompletionRules& rules) {
  const auto tokens = d.Tokenize(before);
  const auto pieces = ent.SplitOnToken(*tokens, *NewToken(TokenType::SEPARATOR, ":"));
  WordPlace s;
  if (pieces.empty() || pieces.back().Size() == 0) return s;
  const types::TokenList& statement = pieces.back();
  const types::TokenPtr& last = statement.Content.back();
  const types::TokenPtr& first = statement.Content.front();
  s.start = !(last && (last->Type == TokenType::KEYWORD || last->Type == TokenType::FUNCTION ||
                       last->Type == TokenType::PLUSFUNCTION || last->Type == TokenType::ASSIGNMENT ||
                       last->Type == TokenType::COMPARITOR));
  if (IsKeywordToken(first) && In(first->Content, rules.fileCommands)) {
    s.files = true;
  } else if (IsKeywordToken(last)) {
    const std::string lower = Lower(last->Content);
    if (In(lower, rules.restart)) s.start = true;
    s.silent = In(lower, rules.silent);
  } else {
    s.silent = first && In(first->Content, rules.silent);
  }
  return s;
}

// A path no longer than the system lets a file be named by.
constexpr size_t kLongestPath = 4096;

size_t LongestName(const Dialect& d) {
  size_t longest = 0;
  for (const auto& [name, item] : d.Commands.Content) longest = std::max(longest, name.size());
  for (const auto& [name, item] : d.Functions.Content) longest = std::max(longest, name.size());
  for (const auto& [family, table] : d.PlusFunctions.Content)
    for (const auto& [name, item] : table.Content) longest = std::max(longest, family.size() + 1 + name.size());
  return longest;
}

// What a completion keeps of the line between keys, per task, so that a key typed at the end costs the same at any
// length of the line: the text seen up to the cursor, its open quote and brackets, and where its last statement
// starts. Only the tokens of that statement decide the word's place, since the scanner starts afresh after a
// colon that it makes a separator; pieces inside an extension command's braces read the tokens before them, so a
// line with a brace is tokenized whole.
struct LineScan {
  const Dialect* dialect = nullptr;
  const std::string_view* rules = nullptr;
  std::u32string seen;
  bool quoted = false;
  bool braces = false;
  int depth = 0;
  size_t statement = 0;  // 0, or just after a colon the tokens of the text up to it end on as a separator
  size_t tried = 0;      // just after the last colon tried as a statement's end
  size_t placeFor = std::u32string::npos;  // the length of the text before the word that place is for
  size_t cut = std::u32string::npos;       // where the last of the text's Fields is cut off, as Fields cuts
  size_t quote = std::u32string::npos;     // where its last quote is
  size_t longestName = 0;                  // of the dialect's keywords, functions and family.name commands
  WordPlace place;

  // Follows the text on from what was seen, or starts again where it differs.
  void Follow(const Dialect& d, const CompletionRules& r, std::u32string_view text) {
    if (dialect != &d || rules != r.fileCommands.data() || text.size() < seen.size() ||
        std::memcmp(text.data(), seen.data(), seen.size() * sizeof(char32_t)) != 0) {
      *this = LineScan{};
      dialect = &d;
      rules = r.fileCommands.data();
      longestName = LongestName(d);
    }
    for (size_t i = seen.size(); i < text.size(); ++i) {
      const char32_t c = text[i];
      switch (c) {
        case U' ': case U':': case U'=': case U'+': case U'-': case U'*': cut = i; break;
        default: break;
      }
      if (c == U'"') {
        quoted = !quoted;
        quote = i;
      }
      if (c == U'(' || c == U'[' || c == U'{') ++depth;
      if (c == U')' || c == U']' || c == U'}') --depth;
      braces = braces || c == U'{' || c == U'}';
    }
    seen.append(text.substr(seen.size()));
  }

  const WordPlace& PlaceBefore(Dialect& d, interfaces::Interpretable& ent, size_t length,
                               const CompletionRules& rules) {
    if (placeFor == length) return place;
    const std::u32string_view before = std::u32string_view(seen).substr(0, length);
    const auto from = [&](size_t at, size_t to) {
      return runestring::RuneString{(at == 0 ? U"" : U":") + std::u32string(before.substr(at, to - at))};
    };
    // The last colon not yet tried; a failed one (in quotes, a REM) is not tried again.
    const size_t colon = tried < before.size() ? before.substr(tried).rfind(U':') : std::u32string_view::npos;
    if (!braces && colon != std::u32string_view::npos) {
      tried += colon + 1;
      const auto tokens = d.Tokenize(from(statement, tried));
      const types::TokenPtr last = tokens->Size() > 0 ? tokens->Content.back() : nullptr;
      if (last && last->Type == TokenType::SEPARATOR && last->Content == ":") statement = tried;
    }
    place = PlaceIn(d, ent, from(braces ? 0 : statement, length), rules);
    placeFor = length;
    return place;
  }
};

}  // namespace

std::vector<std::string> Fields(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  const auto flush = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      flush();
    } else if (std::string_view(":=+-*").find(c) != std::string_view::npos) {
      flush();
      words.emplace_back(1, c);
    } else {
      word += c;
    }
  }
  flush();
  return words;
}

std::pair<int64_t, types::TokenListPtr> Complete(Dialect& d, interfaces::Interpretable& ent,
                                                 const runestring::RuneString& line, int64_t pos,
                                                 const CompletionRules& rules) {
  auto list = std::make_shared<types::TokenList>();
  list->Open = true;
  if (pos < 0 || pos > line.Length()) return {0, list};
  thread_local LineScan scan;
  const std::u32string_view text = std::u32string_view(line.Runes).substr(0, static_cast<size_t>(pos));
  scan.Follow(d, rules, text);
  if (!text.empty() && text.back() == U' ') return {0, list};
  if (scan.depth > 0 || scan.quoted) return {0, list};
  // The last of the text's Fields.
  std::u32string_view field = text;
  if (const size_t cut = scan.cut; cut != std::u32string::npos)
    field = field[cut] == U' ' || cut + 1 < field.size() ? field.substr(cut + 1) : field.substr(cut);
  if (field.empty()) return {0, list};
  // A word longer than any name or path it could begin completes to nothing, and reading it at every key would
  // make a long word's keys cost its length each.
  if (field.size() > kLongestPath) return {0, list};
  // A closed quote ends the name typed: there is nothing left to complete.
  if (scan.quote != std::u32string::npos && scan.quote >= text.size() - field.size()) return {0, list};
  const WordPlace& statement = scan.PlaceBefore(d, ent, text.size() - field.size(), rules);
  if (!statement.files && (statement.silent || field.size() > scan.longestName)) return {0, list};
  const std::string word = Lower(utils::EncodeUTF8(field));
  const auto n = static_cast<int64_t>(word.size());
  if (statement.files) return {FileNames(ent, word, *list), list};
  const bool statementStart = statement.start;
  if (statementStart)
    for (const auto& name : Matching(d.Commands.Content, word)) list->Push(NewToken(TokenType::KEYWORD, name));
  if (!statementStart)
    for (const auto& name : Matching(d.Functions.Content, word)) list->Push(NewToken(TokenType::FUNCTION, name));
  std::vector<std::string> extensions;
  // family.name begins with the word: the family does, or the word is the family, a point and the name's start.
  const std::string_view typed = word;
  for (const auto& [family, table] : d.PlusFunctions.Content) {
    const bool whole = typed.size() > family.size();
    if (whole ? !typed.starts_with(family) || typed[family.size()] != '.' : !family.starts_with(typed)) continue;
    const std::string_view rest = whole ? typed.substr(family.size() + 1) : std::string_view{};
    for (const auto& [name, item] : table.Content)
      if (name.starts_with(rest)) extensions.push_back(family + "." + name);
  }
  std::sort(extensions.begin(), extensions.end());
  for (const auto& name : extensions) list->Push(NewToken(TokenType::PLUSFUNCTION, name));
  return {n, list};
}

}  // namespace kestrodyn::dialect
