// OGDL reading line by line with an indentation stack, path look-up and the one-line form.
#include "presentation/ogdl_graph.h"

#include <charconv>

#include "base/str_printf.h"

namespace kestrodyn::presentation {

namespace {

// Turns indented text into a tree of nodes, kept in one vector and linked by index, then answers
// path queries on it and writes it back as one line. Parse clears the tree and picks each line's
// parent from a stack of indents; ParseLine cuts the line into words and passes them to Add, which
// holds the node and depth limits. Going the other way, String and Write quote words through
// NeedsQuotes and Quote, whose escapes are the ones ParseLine undoes.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

bool Breaks(char c) { return IsSpace(c) || c == ',' || c == '(' || c == ')'; }

// An unquoted empty word would vanish and a leading '#' would start a comment. A '#' further in,
// as in a#1, needs no quotes, since ParseLine looks for it just where a word begins.
bool NeedsQuotes(const std::string& w) {
  if (w.empty() || w[0] == '#') return true;
  for (char c : w)
    if (Breaks(c) || c == '"' || c == '\'' || c == '\\' || c == '\n' || c == '\r') return true;
  return false;
}

void Quote(const std::string& w, std::string& out) {
  out += '"';
  for (char c : w) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
}

}  // namespace

void OgdlGraph::Clear() {
  nodes_.clear();
  nodes_.push_back(Node{});
}

Error OgdlGraph::Add(uint32_t parent, std::string name, uint32_t& added) {
  // The root is in nodes_ too, so the test lets exactly kMaxNodes named nodes in.
  if (nodes_.size() > kMaxNodes) return Error(StrPrintf("presentation: more than %zu nodes", kMaxNodes));
  const int depth = nodes_[parent].Depth + 1;
  // A top-level word has depth 1. The limit also bounds the recursion of Write.
  if (depth > kMaxDepth) return Error(StrPrintf("presentation: nested deeper than %d", kMaxDepth));
  added = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back(Node{.Name = std::move(name), .Children = {}, .Depth = depth});
  // The parent is indexed again because push_back may have moved the nodes; a reference taken
  // before it would dangle.
  nodes_[parent].Children.push_back(added);
  return {};
}

// For "a (b, c) d" under the root: '(' makes a the element, so b and c both hang below a; ')' puts
// the chain back on a, so d becomes its third child, and last ends as d.
Error OgdlGraph::ParseLine(std::string_view line, size_t lineNo, uint32_t parent, uint32_t& last) {
  uint32_t chain = parent;    // the next word hangs below this
  uint32_t element = parent;  // a comma goes back to this
  std::vector<uint32_t> groups;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsSpace(c)) {
      ++i;
    } else if (c == ',') {
      chain = element;
      ++i;
    } else if (c == '(') {
      // The outer comma target is saved, and inside the group a comma goes back to the word before
      // the '('.
      groups.push_back(element);
      element = chain;
      ++i;
    } else if (c == ')') {
      if (groups.empty()) return Error(StrPrintf("presentation: line %zu: unbalanced ')'", lineNo));
      chain = element;
      element = groups.back();
      groups.pop_back();
      ++i;
    } else if (c == '#') {
      break;
    } else {
      std::string word;
      if (c == '"' || c == '\'') {
        size_t j = i + 1;
        bool closed = false;
        for (; j < line.size(); ++j) {
          char d = line[j];
          if (d == c) {
            closed = true;
            break;
          }
          if (d == '\\' && j + 1 < line.size()) {
            // Any other escaped character stands for itself, which covers the quotes and the
            // backslash.
            d = line[++j];
            if (d == 'n') d = '\n';
            else if (d == 't') d = '\t';
            else if (d == 'r') d = '\r';
          }
          word += d;
        }
        if (!closed) return Error(StrPrintf("presentation: line %zu: unterminated quote", lineNo));
        i = j + 1;
      } else {
        size_t j = i;
        while (j < line.size() && !Breaks(line[j])) ++j;
        word.assign(line.substr(i, j - i));
        i = j;
      }
      uint32_t added = 0;
      if (Error err = Add(chain, std::move(word), added)) return err;
      chain = last = added;
    }
  }
  if (!groups.empty()) return Error(StrPrintf("presentation: line %zu: unclosed '('", lineNo));
  return {};
}

Error OgdlGraph::Parse(std::string_view text) {
  Clear();
  if (text.size() > kMaxBytes) return Error(StrPrintf("presentation: document larger than %zu bytes", kMaxBytes));
  struct Level {
    size_t indent;
    uint32_t last;  // the line's last node: deeper lines hang below it
  };
  std::vector<Level> levels;
  size_t lineNo = 0;
  size_t pos = 0;
  Error err;
  while (pos <= text.size() && !err) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t indent = 0;
    while (indent < line.size() && IsSpace(line[indent])) ++indent;
    if (indent == line.size() || line[indent] == '#') continue;
    while (!levels.empty() && levels.back().indent >= indent) levels.pop_back();
    // Levels of equal or deeper indent are gone by now, so the stack rises strictly and its top is
    // the nearest shallower line. A tab counts as one column, like a space.
    const uint32_t parent = levels.empty() ? 0 : levels.back().last;
    uint32_t last = parent;
    err = ParseLine(line.substr(indent), lineNo, parent, last);
    // A line that added no node, such as a lone comma, gives deeper lines nothing to hang below.
    if (last != parent) levels.push_back({indent, last});
  }
  if (err) Clear();
  return err;
}

// The selection starts as the top-level nodes. A name replaces it with the children of the first
// match, "[n]" narrows it to one node counted from 0, so "a[1]" gives the second child of a.
std::pair<std::string, bool> OgdlGraph::Value(std::string_view path) const {
  std::vector<uint32_t> sel = nodes_[0].Children;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') {
      ++i;
      continue;
    }
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string_view::npos) return {"", false};
      size_t n = 0;
      const char* first = path.data() + i + 1;
      const char* stop = path.data() + close;
      const auto [p, ec] = std::from_chars(first, stop, n);
      // The whole text between the brackets must be a number within the selection; "[]", "[-1]"
      // and "[1x]" all find nothing.
      if (ec != std::errc() || p != stop || first == stop || n >= sel.size()) return {"", false};
      sel = {sel[n]};
      i = close + 1;
      continue;
    }
    size_t j = i;
    while (j < path.size() && path[j] != '.' && path[j] != '[') ++j;
    const std::string_view name = path.substr(i, j - i);
    bool found = false;
    for (const uint32_t c : sel)
      if (nodes_[c].Name == name) {
        // This overwrites the list being looped over, so the loop must end right here.
        sel = nodes_[c].Children;
        found = true;
        break;
      }
    if (!found) return {"", false};
    i = j;
  }
  if (sel.empty()) return {"", false};
  return {nodes_[sel[0]].Name, true};
}

// An only child follows after a space and several go in a group: "init video (hgrmode 1, tint 2)".
void OgdlGraph::Write(uint32_t n, std::string& out) const {
  const Node& node = nodes_[n];
  if (NeedsQuotes(node.Name)) {
    Quote(node.Name, out);
  } else {
    out += node.Name;
  }
  if (node.Children.empty()) return;
  out += ' ';
  if (node.Children.size() == 1) {
    Write(node.Children[0], out);
    return;
  }
  out += '(';
  for (size_t i = 0; i < node.Children.size(); ++i) {
    if (i > 0) out += ", ";
    Write(node.Children[i], out);
  }
  out += ')';
}

std::string OgdlGraph::String() const {
  std::string out;
  const std::vector<uint32_t>& top = nodes_[0].Children;
  for (size_t i = 0; i < top.size(); ++i) {
    if (i > 0) out += ", ";
    Write(top[i], out);
  }
  return out;
}

}  // namespace kestrodyn::presentation
