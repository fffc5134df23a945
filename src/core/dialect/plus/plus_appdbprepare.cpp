// @db.prepare: one left-to-right scan of the template, each placeholder replaced by its argument's literal.
#include "core/dialect/plus/plus_appdbprepare.h"

#include "core/dialect/plus/support.h"
#include "fmt/kfmt.h"

namespace kestrodyn::plus {

namespace {

// Builds a query text by copying a template once from left to right and putting argument literals
// in place of its placeholders. Text arguments are quoted and escaped first, so it's becomes
// 'it\'s'; other token types go in as they are.
std::string Literal(const types::Token& arg) {
  if (arg.Type != types::TokenType::STRING) return arg.Content;
  std::string out = "'";
  for (char c : arg.Content) {
    if (c == '\\' || c == '\'' || c == ',') out += '\\';
    out += c;
  }
  return out + "'";
}

}  // namespace

PlusAppDBPrepare::PlusAppDBPrepare() {
  Name = "appdb.prepare{statement,args...}";
  MinParams = 2;
  // The statement plus nine arguments, as many as a one-digit placeholder can name.
  MaxParams = 10;
  Stack->Open = true;
}

Error PlusAppDBPrepare::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) {
    kfmt::Println("Problem", err.Text());
    return err;
  }
  const std::string statement = Stack->Shift()->Content;
  std::vector<std::string> literals;
  while (Stack->Size() > 0) literals.push_back(Literal(*Stack->Shift()));
  std::string out;
  for (size_t i = 0; i < statement.size(); i++) {
    const char next = i + 1 < statement.size() ? statement[i + 1] : '\0';
    // Only one digit is read: ":12" is argument 1 followed by a plain "2". 0 stands for no
    // placeholder.
    const size_t k = next >= '1' && next <= '9' ? static_cast<size_t>(next - '0') : 0;
    // A number beyond the arguments, such as ":3" with two given, stays in the text as written.
    if (statement[i] == ':' && k >= 1 && k <= literals.size()) {
      out += literals[k - 1];
      // Skips the digit; the loop's own step skips the colon.
      i++;
    } else {
      out += statement[i];
    }
  }
  PushString(*this, std::move(out));
  return {};
}

}  // namespace kestrodyn::plus
