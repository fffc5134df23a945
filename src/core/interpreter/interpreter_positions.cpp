// Program positions: validity, stepping by statement and token, searching for tokens and nesting partners, and
// cutting token lists into pieces.
#include "core/interpreter/interpreter.h"
#include "utils/text.h"

namespace kestrodyn::interpreter {

namespace {
// Steps program positions through the stored program and cuts token lists into pieces. A position
// is a line number with statement and token indexes, and running off either end of the program is
// reported as Line -1. The statement steps return a new position, while GetNextToken and
// GetPrevToken move the one they are given; the token searches are loops over those two. Line
// lookups go through remembered slots stamped with the program's generation. The splitters are
// independent of positions and differ in whether the separator is dropped or kept, and in whether
// they look inside brackets.
types::TokenPtr Plain(const std::string& content, types::TokenType type) {
  auto t = std::make_shared<types::Token>();
  t->Content = content;
  t->Type = type;
  return t;
}
// Stands for "no token here", so callers can read Type and Content without a null check.
types::TokenPtr EmptyToken() { return Plain("", types::TokenType::UNKNOWN); }
bool SameText(const std::string& a, const std::string& b) { return utils::LowerASCII(a) == utils::LowerASCII(b); }
}  // namespace

// Looks the line up in the program's map and remembers it for its number. The remembered pointer
// leads into the map itself, so it counts only for the generation stored beside it. A number that
// is not in the program returns null and leaves the slots as they were.
const types::Line* Interpreter::FindLineStored(const types::Algorithm& prog, int64_t number, uint64_t generation) {
  const auto it = prog.C->find(number);
  if (it == prog.C->end()) return nullptr;
  FoundLine& slot = FoundSlot(number);
  slot = FoundLine{.generation = generation, .number = number, .line = &it->second};
  lastFound_ = &slot;
  return slot.line;
}

// Remembers the following line number beside the found line, so the map is searched for it only
// when the slot holds another line, another generation or no answer yet.
int64_t Interpreter::LineAfter(const types::Algorithm& prog, int64_t number) {
  FoundLine& slot = FoundSlot(number);
  if (slot.generation != prog.C->Generation() || slot.number != number || slot.after == kAfterUnknown) {
    const int64_t after = prog.NextAfter(number);
    // A number that is not itself a line still gets its answer, but nothing is stored, since the
    // slot may belong to a different line.
    if (!FindLine(prog, number)) return after;
    slot.after = after;
  }
  // The line after is most often the one run next.
  if (slot.after >= 0) (void)FindLine(prog, slot.after);
  return slot.after;
}

bool Interpreter::IsCodeRefValid(types::CodeRef current) { return ValidLine(current) != nullptr; }

// Hands out a fresh copy of the token's content and type, so a caller that changes it does not
// alter the program.
types::TokenPtr Interpreter::GetTokenAtCodeRef(types::CodeRef current) {
  // A negative token index is turned away before the cast to size_t would make it a huge one.
  if (!IsCodeRefValid(current) || current.Token < 0) return EmptyToken();
  const auto& st = Walked().C->at(current.Line)[static_cast<size_t>(current.Statement)];
  const auto& t = st.Content[static_cast<size_t>(current.Token)];
  if (!t) return EmptyToken();
  return Plain(t->Content, t->Type);
}

types::CodeRef Interpreter::GetNextStatement(types::CodeRef current) {
  const types::Line* line = ValidLine(current);
  if (!line) return CodeRef{.Line = -1};
  auto& prog = Walked();
  int64_t count = static_cast<int64_t>(line->size());
  // Where the line has an optimized form, its statement count decides when the line ends. With 3
  // statements stored and 5 in the optimized form, statement 2 steps to statement 3 instead of
  // leaving the line.
  if (!codeOptimizations_.C->empty()) {
    if (auto it = codeOptimizations_.C->find(current.Line); it != codeOptimizations_.C->end())
      count = static_cast<int64_t>(it->second.size());
  }
  if (current.Statement + 1 < count) return CodeRef{.Line = current.Line, .Statement = current.Statement + 1};
  const int64_t next = LineAfter(prog, current.Line);
  return CodeRef{.Line = next < 0 ? -1 : next};
}

types::CodeRef Interpreter::GetPrevStatement(types::CodeRef current) {
  if (!IsCodeRefValid(current)) return CodeRef{.Line = -1};
  if (current.Statement > 0) return CodeRef{.Line = current.Line, .Statement = current.Statement - 1};
  auto& prog = Walked();
  const int64_t prev = prog.PrevAfter(current.Line);
  if (prev < 0) return CodeRef{.Line = -1};
  // Stepping back over a line start lands on the last statement of the line before: Statement 2 if
  // that line has three.
  return CodeRef{.Line = prev, .Statement = static_cast<int64_t>(prog.C->at(prev).size()) - 1};
}

// Moves the position to the next token and returns a copy of it. At the end of the program only
// Line changes, to -1. An invalid position is left untouched, so a loop that waits for -1 must
// check validity before it starts.
types::TokenPtr Interpreter::GetNextToken(types::CodeRef& current) {
  if (!IsCodeRefValid(current)) return EmptyToken();
  auto& prog = Walked();
  const auto& here = prog.C->at(current.Line)[static_cast<size_t>(current.Statement)];
  if (current.Token < here.Size() - 1) {
    current.Token++;
    return GetTokenAtCodeRef(current);
  }
  // Statements without tokens are stepped over.
  int64_t line = current.Line, st = current.Statement + 1;
  for (;;) {
    const auto& l = prog.C->at(line);
    if (st < static_cast<int64_t>(l.size())) {
      if (l[static_cast<size_t>(st)].Size() > 0) {
        current.Line = line;
        current.Statement = st;
        current.Token = 0;
        return GetTokenAtCodeRef(current);
      }
      st++;
      continue;
    }
    line = prog.NextAfter(line);
    if (line < 0) {
      current.Line = -1;
      return EmptyToken();
    }
    st = 0;
  }
}

types::TokenPtr Interpreter::GetPrevToken(types::CodeRef& current) {
  if (!IsCodeRefValid(current)) return EmptyToken();
  if (current.Token > 0) {
    current.Token--;
    return GetTokenAtCodeRef(current);
  }
  auto& prog = Walked();
  // Walk back by line and statement, skipping statements without tokens.
  int64_t line = current.Line, st = current.Statement - 1;
  for (;;) {
    // A loop rather than a single step: a line with no statements gives st = 0 - 1 = -1, and the
    // walk goes on to the line before it.
    while (st < 0) {
      line = prog.PrevAfter(line);
      if (line < 0) {
        current.Line = -1;
        return EmptyToken();
      }
      st = static_cast<int64_t>(prog.C->at(line).size()) - 1;
    }
    const auto& s = prog.C->at(line)[static_cast<size_t>(st)];
    if (s.Size() > 0) {
      current.Line = line;
      current.Statement = st;
      current.Token = s.Size() - 1;
      return GetTokenAtCodeRef(current);
    }
    st--;
  }
}

// Searches from the token after the given one. Empty content accepts any token of the type;
// otherwise case is ignored. When the search runs off the end, the position comes back with Line
// -1.
bool Interpreter::NextTokenInstance(types::CodeRef& current, types::TokenType ttype, const std::string& tcontent) {
  CodeRef p = current;
  if (p.Line != -1 && !IsCodeRefValid(p)) return false;
  while (p.Line != -1) {
    const auto t = GetNextToken(p);
    // Tested before the token is looked at, because the empty token returned at the end would
    // otherwise match a search for UNKNOWN.
    if (p.Line == -1) break;
    if (t->Type == ttype && (tcontent.empty() || SameText(t->Content, tcontent))) {
      current = p;
      current.SubIndex = 0;
      return true;
    }
  }
  current = p;
  current.SubIndex = 0;
  return false;
}

namespace {
// Given as the pair type, this switches nesting off in Seek, and the first wanted token is the
// answer.
constexpr auto kNoPair = static_cast<types::TokenType>(21);
}

namespace {
// Walks token by token until the wanted token at nesting depth 0; each pair token opens one more level.
template <class Step>
types::CodeRef Seek(types::CodeRef p, Step step, types::TokenType eType, const std::string& eValue,
                    types::TokenType pairType, const std::string& pairValue) {
  // Seeking NEXT with FOR as the pair over FOR, NEXT, NEXT: depth goes to 1, back to 0, and the
  // second NEXT is returned. The starting token is not tested, since each round steps first.
  int depth = 0;
  for (;;) {
    const auto t = step(p);
    if (p.Line == -1) return types::CodeRef{.Line = -1};
    if (pairType != kNoPair && t->Type == pairType && SameText(t->Content, pairValue)) {
      depth++;
    } else if (t->Type == eType && SameText(t->Content, eValue)) {
      if (depth == 0) {
        p.SubIndex = 0;
        return p;
      }
      depth--;
    }
  }
}
}  // namespace

types::CodeRef Interpreter::SeekForwards(types::CodeRef current, types::TokenType eType, const std::string& eValue,
                                         types::TokenType pairType, const std::string& pairValue) {
  // Seek ends only on a match or on Line -1, and GetNextToken sets neither for an invalid
  // position, so without this check the walk would not end.
  if (!IsCodeRefValid(current)) return CodeRef{.Line = -1};
  return Seek(current, [&](CodeRef& p) { return GetNextToken(p); }, eType, eValue, pairType, pairValue);
}

// The roles swap when walking back: to find the FOR that belongs to a NEXT, FOR is the wanted
// token and NEXT the pair.
types::CodeRef Interpreter::SeekBackwards(types::CodeRef current, types::TokenType eType, const std::string& eValue,
                                          types::TokenType pairType, const std::string& pairValue) {
  if (!IsCodeRefValid(current)) return CodeRef{.Line = -1};
  return Seek(current, [&](CodeRef& p) { return GetPrevToken(p); }, eType, eValue, pairType, pairValue);
}

namespace {
types::TokenList OpenList() {
  types::TokenList l;
  l.Open = true;
  return l;
}
bool In(types::TokenType t, const std::vector<types::TokenType>& list) {
  for (auto x : list)
    if (x == t) return true;
  return false;
}
}  // namespace

// Drops the separators and keeps empty pieces, so n separators give n + 1 pieces and an empty list
// gives one empty piece. The content must match exactly, case included.
types::TokenListArray Interpreter::SplitOnToken(const types::TokenList& tokens, const types::Token& tok) {
  types::TokenListArray out;
  auto cur = OpenList();
  for (const auto& t : tokens.Content) {
    if (t && t->Type == tok.Type && t->Content == tok.Content) {
      out.push_back(cur);
      cur = OpenList();
    } else {
      cur.Push(t);
    }
  }
  out.push_back(cur);
  return out;
}

types::TokenListArray Interpreter::SplitOnTokenType(const types::TokenList& tokens, types::TokenType tok) {
  types::TokenListArray out;
  auto cur = OpenList();
  for (const auto& t : tokens.Content) {
    if (t && t->Type == tok) {
      out.push_back(cur);
      cur = OpenList();
    } else {
      cur.Push(t);
    }
  }
  out.push_back(cur);
  return out;
}

// Keeps the separator as the first token of the piece it starts. A list that begins with one
// therefore yields an empty first piece.
types::TokenListArray Interpreter::SplitOnTokenTypeList(const types::TokenList& tokens,
                                                        const std::vector<types::TokenType>& tok) {
  types::TokenListArray out;
  auto cur = OpenList();
  for (const auto& t : tokens.Content) {
    if (t && In(t->Type, tok)) {
      out.push_back(cur);
      cur = OpenList();
    }
    cur.Push(t);
  }
  out.push_back(cur);
  return out;
}

types::TokenListArray Interpreter::SplitOnTokenStartsWith(const types::TokenList& tokens,
                                                          const std::vector<types::TokenType>& tok) {
  types::TokenListArray out;
  auto cur = OpenList();
  for (const auto& t : tokens.Content) {
    // The size test prevents an empty first piece when the list begins with a listed type. Two
    // such tokens in a row still become two pieces.
    if (t && In(t->Type, tok) && cur.Size() > 0) {
      out.push_back(cur);
      cur = OpenList();
    }
    cur.Push(t);
  }
  out.push_back(cur);
  return out;
}

// Splits only outside brackets and drops the separator: split on commas, A , F( B , C ) , D gives
// A, F( B , C ) and D. Empty separator content matches on type alone.
types::TokenListArray Interpreter::SplitOnTokenWithBrackets(const types::TokenList& tokens, const types::Token& tok) {
  types::TokenListArray out;
  auto cur = OpenList();
  int depth = 0;
  for (const auto& t : tokens.Content) {
    if (t && depth == 0 && t->Type == tok.Type && (tok.Content.empty() || SameText(t->Content, tok.Content))) {
      out.push_back(cur);
      cur = OpenList();
      continue;
    }
    // A function token opens a level by itself, with no OBRACKET of its own, and the next
    // unmatched CBRACKET closes it.
    if (t && (t->Type == types::TokenType::FUNCTION || t->Type == types::TokenType::OBRACKET ||
              t->Type == types::TokenType::PLUSFUNCTION))
      depth++;
    cur.Push(t);
    if (t && t->Type == types::TokenType::CBRACKET) depth--;
  }
  out.push_back(cur);
  return out;
}

// Joins the tokens with single blanks and puts the quotes back round strings: PRINT and the string
// HI give PRINT "HI". Null tokens add nothing, not even a blank.
std::string Interpreter::TokenListAsString(const types::TokenList& tokens) {
  std::string out;
  for (const auto& t : tokens.Content) {
    if (!t) continue;
    if (!out.empty()) out += ' ';
    if (t->Type == types::TokenType::STRING)
      out += '"' + t->Content + '"';
    else
      out += t->Content;
  }
  return out;
}

}  // namespace kestrodyn::interpreter
