// Where a Logo line's statements begin. A walk through the line counts the values the statement still asks for:
// its command's inputs, the right side of an operator, a reporter's inputs. An extension command met when none is
// owed begins a statement; met while one is owed, or inside brackets, it is that value.
#include "core/dialect/logo/statement_split.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dyna_coder.h"
#include "core/interfaces/functioner.h"

namespace kestrodyn::logo {

namespace {

using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

struct InputsRow {
  std::string_view word;
  CommandInputs inputs;
};

constexpr CommandInputs none{};
constexpr CommandInputs one{.values = 1};
constexpr CommandInputs two{.values = 2};

// Every primitive command word: the dialect's tests see that each word it registers has its row here.
constexpr auto kInputs = std::to_array<InputsRow>({
    // Turtle motion, pen and screen.
    {"fd", one}, {"forward", one}, {"bk", one}, {"back", one}, {"lt", one}, {"left", one}, {"rt", one},
    {"right", one}, {"up", one}, {"dn", one}, {"down", one}, {"rl", one}, {"rr", one}, {"setheading", one},
    {"seth", one}, {"setpitch", one}, {"setp", one}, {"setroll", one}, {"setr", one},
    {"setpos", {.values = 2, .oneList = true}}, {"setpos3", {.values = 3, .oneList = true}}, {"home", none},
    {"penup", none}, {"pu", none}, {"pendown", none}, {"pd", none}, {"setpc", one}, {"showturtle", none},
    {"st", none}, {"hideturtle", none}, {"ht", none}, {"fence", none}, {"window", none}, {"wrap", none},
    {"clearscreen", none}, {"cs", none}, {"cleartext", none}, {"ct", none}, {"textscreen", none}, {"ts", none},
    {"splitscreen", none}, {"ss", none}, {"fullscreen", none}, {"fs", none}, {"setbg", one},
    {"setcursor", {.values = 2, .oneList = true}},
    // Camera, sound and wait.
    {"creset", none}, {"corbit", {.values = 2, .oneList = true}}, {"toot", {.values = 2, .oneList = true}},
    {"wait", one},
    // Output.
    {"print", one}, {"pr", one}, {"type", one}, {"show", one},
    // Control and procedures; TO takes its line whole where the line begins with it.
    {"to", one}, {"end", none}, {"stop", none}, {"output", one}, {"repeat", two}, {"if", two}, {"catch", two},
    {"throw", one}, {"exit", none},
    // Names, property lists and the workspace.
    {"make", two}, {"local", two}, {"pprop", {.values = 3, .oneList = true}},
    {"remprop", {.values = 2, .oneList = true}}, {"pps", none}, {"pots", none}, {"erall", none}, {"bury", one},
    {"unbury", one}, {"buryall", none}, {"unburyall", none}, {"buryname", one}, {"unburyname", one},
    {"edit", none}, {"save", one}, {"load", one}, {"cat", none},
    // Data files.
    {"open", one}, {"close", one}, {"closeall", none}, {"setread", one}, {"setwrite", one}, {"setreadpos", one},
    {"setwritepos", one}, {"dribble", one}, {"nodribble", none},
});

bool opens(const Token& t) { return t.Type == TokenType::OBRACKET || t.Type == TokenType::PLUSFUNCTION; }

int paramCount(const dialect::DynaMap& table, const std::string& name) {
  const auto it = table.find(name);
  if (it == table.end() || !it->second) return -1;
  return static_cast<int>(std::max<int64_t>(it->second->GetParamCount(), 0));
}

// The indices after the first at which a statement begins.
class Walk {
 public:
  Walk(const DialectLogo& d, bool defining) : d_(d), defining_(defining) {}

  std::vector<size_t> Starts(std::span<const TokenPtr> tokens) {
    // Without an extension command only the words begin statements, and nothing needs counting: a list run over
    // and over (REPEAT, a procedure's body) is cut as cheaply as before.
    const bool counting = std::any_of(tokens.begin(), tokens.end(), [](const TokenPtr& t) {
      return t && t->Type == TokenType::PLUSFUNCTION;
    });
    for (size_t i = 0; i < tokens.size(); i++) {
      if (!tokens[i]) continue;
      const Token& t = *tokens[i];
      if (t.Type == TokenType::KEYWORD) {
        begin(i, counting ? CommandInputsOf(dialect::Lower(t.Content)).value_or(none) : none);
      } else if (t.Type == TokenType::DYNAMICKEYWORD) {
        const int n = counting || defining_ ? paramCount(d_.DynaCommands, dialect::Lower(t.Content)) : 0;
        if (n >= 0 || !defining_) {
          begin(i, {.values = std::max(n, 0)});
        } else if (depth_ == 0) {
          value();
        }
      } else if (!counting) {
        continue;
      } else if (depth_ > 0) {
        // Inside brackets every value is asked for; only their nesting counts.
        if (opens(t)) depth_++;
        if (t.Type == TokenType::CBRACKET && --depth_ == 0) closeGroup();
      } else {
        step(i, t);
      }
    }
    return std::move(starts_);
  }

 private:
  void begin(size_t i, CommandInputs in) {
    if (i > 0) starts_.push_back(i);
    need_ = in.values;
    oneList_ = in.oneList;
    valueSeen_ = false;
    afterValue_ = false;
    depth_ = 0;
    groupIsStatement_ = false;
  }

  void value(bool list = false) {
    if (oneList_ && !valueSeen_ && list) {
      need_ = 0;
    } else if (need_ > 0) {
      need_--;
    }
    valueSeen_ = true;
    afterValue_ = true;
  }

  // A value that takes its own inputs: owed after it, and it completes a value only when there are none.
  void reporter(int inputs) {
    if (need_ > 0) need_--;
    need_ += inputs;
    valueSeen_ = true;
    afterValue_ = inputs == 0;
  }

  void operatorBetween() {
    if (afterValue_) need_++;
    afterValue_ = false;
  }

  void closeGroup() {
    if (groupIsStatement_) {
      groupIsStatement_ = false;
      afterValue_ = true;
      return;
    }
    value();
  }

  void step(size_t i, const Token& t) {
    switch (t.Type) {
      case TokenType::STRING:
      case TokenType::NUMBER:
      case TokenType::INTEGER:
      case TokenType::BOOLEAN:
      case TokenType::LIST:
      case TokenType::VARIABLE: value(t.Type == TokenType::LIST); break;
      case TokenType::FUNCTION: {
        const auto f = d_.Functions.Get(dialect::Lower(t.Content));
        reporter(f ? static_cast<int>(f->FunctionParams().size()) : 0);
        break;
      }
      case TokenType::DYNAMICFUNCTION:
        reporter(std::max(paramCount(d_.DynaFunctions, dialect::Lower(t.Content)), 0));
        break;
      case TokenType::OPERATOR:
      case TokenType::ASSIGNMENT:
      case TokenType::COMPARITOR: operatorBetween(); break;
      case TokenType::LOGIC:
        // NOT takes the value after it alone.
        if (dialect::EqualFold(t.Content, "not")) {
          afterValue_ = false;
        } else {
          operatorBetween();
        }
        break;
      case TokenType::SEPARATOR:
        // A segment of PRINT or an input of an extension command follows.
        need_ = std::max(need_, 1);
        afterValue_ = false;
        break;
      case TokenType::OBRACKET: depth_ = 1; break;
      case TokenType::PLUSFUNCTION:
        if (need_ == 0) {
          begin(i, none);
          groupIsStatement_ = true;
        }
        depth_ = 1;
        break;
      default: break;
    }
  }

  const DialectLogo& d_;
  const bool defining_;
  std::vector<size_t> starts_;
  int need_ = 0;            // values the statement still asks for
  bool oneList_ = false;    // its command takes a written list for all its inputs
  bool valueSeen_ = false;  // of the statement's inputs
  bool afterValue_ = false;  // the last token ended a value: an operator after it takes it as its left side
  int depth_ = 0;            // of the brackets open, an extension command's braces among them
  bool groupIsStatement_ = false;  // the brackets open are an extension command's that began the statement
};

}  // namespace

std::optional<CommandInputs> CommandInputsOf(std::string_view word) {
  for (const InputsRow& row : kInputs)
    if (row.word == word) return row.inputs;
  return std::nullopt;
}

types::TokenListArray SplitLogoStatements(const DialectLogo& d, const TokenList& tl, bool defining) {
  const std::vector<size_t> starts = Walk(d, defining).Starts(tl.Content);
  types::TokenListArray out;
  size_t from = 0;
  for (size_t k = 0; k <= starts.size(); k++) {
    const size_t to = k < starts.size() ? starts[k] : tl.Content.size();
    TokenList& st = out.emplace_back();
    st.Open = true;
    st.Content.assign(tl.Content.begin() + static_cast<std::ptrdiff_t>(from),
                      tl.Content.begin() + static_cast<std::ptrdiff_t>(to));
    from = to;
  }
  return out;
}

bool OneLogoStatement(const DialectLogo& d, const TokenList& tl) {
  bool extension = false;
  for (size_t k = 1; k < tl.Content.size(); k++) {
    if (!tl.Content[k]) continue;
    const TokenType type = tl.Content[k]->Type;
    if (type == TokenType::KEYWORD || type == TokenType::DYNAMICKEYWORD) return false;
    extension = extension || type == TokenType::PLUSFUNCTION;
  }
  return !extension || Walk(d, false).Starts(tl.Content).empty();
}

}  // namespace kestrodyn::logo
