// Completions of the word before the cursor at a BASIC prompt, chosen by what the statement typed so far makes of
// the word.
#include "core/dialect/completions.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"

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

// What the tokens before the word make of it: the statement names files, offers nothing, or starts (a keyword is
// wanted) or goes on (a function is). Tokenizing is the costly part of a completion, and a word typed letter by
// letter leaves the text before it as it was, so the last answer of each task is kept with its text.
struct WordPlace {
  bool files = false, silent = false, start = true;
};

WordPlace StatementOf(Dialect& d, interfaces::Interpretable& ent, std::string_view before,
                      const CompletionRules& rules) {
  const auto tokens = d.Tokenize(runestring::Cast(before));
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

WordPlace StatementBefore(Dialect& d, interfaces::Interpretable& ent, std::string_view before,
                          const CompletionRules& rules) {
  thread_local struct {
    const Dialect* dialect = nullptr;
    const std::string_view* rules = nullptr;
    std::string before;
    WordPlace statement;
  } last;
  if (last.dialect == &d && last.rules == rules.fileCommands.data() && last.before == before) return last.statement;
  last.dialect = nullptr;
  last.statement = StatementOf(d, ent, before, rules);
  last.dialect = &d;
  last.rules = rules.fileCommands.data();
  last.before = before;
  return last.statement;
}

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
  const std::string text = line.SubString(0, static_cast<int>(pos)).String();
  if (!text.empty() && text.back() == ' ') return {0, list};
  int depth = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
  }
  if (depth > 0 || quoted) return {0, list};
  // The last of the text's Fields, found from its end.
  std::string_view field = text;
  if (const size_t cut = field.find_last_of(" :=+-*"); cut != std::string_view::npos)
    field = field[cut] == ' ' || cut + 1 < field.size() ? field.substr(cut + 1) : field.substr(cut);
  if (field.empty()) return {0, list};
  const std::string word = Lower(field);
  const auto n = static_cast<int64_t>(word.size());
  // A closed quote ends the name typed: there is nothing left to complete.
  if (word.find('"') != std::string::npos) return {0, list};

  const WordPlace statement = StatementBefore(d, ent, std::string_view(text).substr(0, text.size() - word.size()), rules);
  if (statement.files) return {FileNames(ent, word, *list), list};
  if (statement.silent) return {0, list};
  const bool statementStart = statement.start;
  if (statementStart)
    for (const auto& name : Matching(d.Commands.Content, word)) list->Push(NewToken(TokenType::KEYWORD, name));
  if (!statementStart)
    for (const auto& name : Matching(d.Functions.Content, word)) list->Push(NewToken(TokenType::FUNCTION, name));
  std::vector<std::string> extensions;
  for (const auto& [family, table] : d.PlusFunctions.Content)
    for (const auto& [name, item] : table.Content)
      if (std::string full = family + "." + name; full.starts_with(word)) extensions.push_back(std::move(full));
  std::sort(extensions.begin(), extensions.end());
  for (const auto& name : extensions) list->Push(NewToken(TokenType::PLUSFUNCTION, name));
  return {n, list};
}

}  // namespace kestrodyn::dialect
