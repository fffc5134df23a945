// A Logo slot with the real printing, word, list and arithmetic primitives, and the steps their tests share: a
// value as SHOW writes it, a reporter called as the evaluator calls it, the rows a typed line prints.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/dialect/logo/standard_command_show.h"
#include "core/dialect/logo/values.h"
#include "core/interfaces/function_list.h"
#include "core/interfaces/functioner.h"
#include "logo_fixture.h"

namespace kestrodyn::logo::testing {

using Rows = std::vector<std::string>;

inline TokenPtr Word(const std::string& text, TokenType type = TokenType::STRING) {
  return types::NewToken(type, text);
}

// A list of STRING words, open (made by code) unless said otherwise.
inline TokenPtr Words(std::initializer_list<const char*> texts, bool open = true) {
  std::vector<TokenPtr> items;
  for (const char* t : texts) items.push_back(Word(t));
  return NewList(std::move(items), open);
}

// An expression and its value as SHOW writes it.
struct ValueCase {
  const char* expression;
  const char* want;
};

class LogoValueTest : public LogoRealTest {
 protected:
  // The value of a Logo expression as SHOW writes it, or "error: " and the error's text.
  std::string Value(const std::string& expression) {
    auto [v, err] = Eval(expression);
    if (err) return "error: " + err.Text();
    return ShowText(*v);
  }
  // The reporter registered under key, called with these inputs; its output as SHOW writes it, or the error.
  std::string Call(const std::string& key, std::vector<TokenPtr> inputs) {
    auto f = dialect->Functions.Get(key);
    if (!f) return "no reporter " + key;
    TokenList in;
    in.Content = std::move(inputs);
    f->SetEntity(ent.get());
    if (Error err = f->FunctionExecute(in)) return "error: " + err.Text();
    TokenPtr out = f->GetStack()->Pop();
    return out ? ShowText(*out) : "(nothing)";
  }
  // Types the line on a clear screen, then gives the rows it printed.
  Rows Printed(const std::string& line) {
    apple2helpers::Clearscreen(*ent);
    apple2helpers::Gotoxy(*ent, 0, 0);
    Type(line);
    return Screen();
  }
  // The cursor in characters: where the next character goes.
  std::pair<int64_t, int64_t> Cursor() { return {dialect->GetCursorX(*ent), dialect->GetCursorY(*ent)}; }
};

}  // namespace kestrodyn::logo::testing
