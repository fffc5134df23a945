// The workspace area's slot: Logo's real primitives, with test-only CHAR, LIST and SENTENCE standing in while the
// dialect has none of its own, a way to start over in a fresh Logo, and the files of the user folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "core/dialect/logo/values.h"
#include "logo_fixture.h"
#include "support/assert_ok.h"
#include "utils/utf8.h"

namespace kestrodyn::logo::testing {

// CHAR n: the character of code n; a word that is no number gives a blank.
class WorkspaceTestChar final : public dialect::CoreFunction {
 public:
  std::vector<TokenType> FunctionParams() override { return {TokenType::NUMBER}; }
  Error FunctionExecute(const TokenList& params) override {
    if (Error err = CoreFunction::FunctionExecute(params)) return err;
    types::Token in = *params.Content[0];
    std::string out = " ";
    if (in.IsNumeric()) {
      const int64_t code = in.AsInteger();
      out.clear();
      utils::AppendUTF8(out, code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)
                                 ? utils::kReplacementChar
                                 : static_cast<char32_t>(code));
    }
    Stack->Push(types::NewToken(TokenType::WORD, out));
    return {};
  }
};

// LIST (two inputs gathered) and SENTENCE (ten): a new list of the inputs, a list input one item (LIST) or its
// items (SENTENCE), a word input a new WORD.
class WorkspaceTestList final : public dialect::CoreFunction {
 public:
  explicit WorkspaceTestList(bool sentence) : sentence_(sentence) {}
  std::vector<TokenType> FunctionParams() override {
    return std::vector<TokenType>(sentence_ ? 10 : 2, TokenType::NUMBER);
  }
  Error FunctionExecute(const TokenList& params) override {
    if (Error err = CoreFunction::FunctionExecute(params)) return err;
    std::vector<TokenPtr> items;
    for (const TokenPtr& in : params.Content) {
      if (IsList(*in) && sentence_) {
        if (in->List) items.insert(items.end(), in->List->Content.begin(), in->List->Content.end());
      } else if (IsList(*in)) {
        items.push_back(in);
      } else {
        items.push_back(types::NewToken(TokenType::WORD, in->Content));
      }
    }
    Stack->Push(NewList(std::move(items)));
    return {};
  }

 private:
  bool sentence_;
};

// n lists one inside the other around the word x.
inline TokenPtr NestedList(int n) {
  TokenPtr v = types::NewToken(TokenType::DYNAMICKEYWORD, "x");
  for (int i = 0; i < n; i++) v = NewList({v});
  return v;
}

// What Run gives for a line that reported nothing.
inline const std::vector<std::string> kNoErrors{};

class WorkspaceTest : public LogoRealTest {
 protected:
  WorkspaceTest() {
    ent->SetWorkDir("/local/");
    AddStandIns();
  }

  // Stand-ins go only where the dialect has no word of its own.
  void AddStandIns() {
    const auto add = [&](const char* word, const char* name, std::shared_ptr<dialect::CoreFunction> f, int64_t min,
                         int64_t max) {
      if (dialect->Functions.Get(word)) return;
      f->Name = name;
      f->MinParams = min;
      f->MaxParams = max;
      dialect->AddFunction(word, std::move(f));
    };
    add("char", "CHAR", std::make_shared<WorkspaceTestChar>(), 1, 1);
    add("list", "LIST", std::make_shared<WorkspaceTestList>(false), 1, 10);
    add("sentence", "SENTENCE", std::make_shared<WorkspaceTestList>(true), 1, 10);
    dialect->GenerateNumericTokens();
  }

  // The workspace given up for a new Logo on the slot, the files kept.
  void FreshLogo() {
    ent.reset();
    dialect = NewTestLogo(log, true);
    auto r = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
    ASSERT_OK(r);
    ent = *r;
    apple2helpers::TEXT40(*ent);
    dialect->InitVDU(*ent, false);
    ent->SetWorkDir("/local/");
    AddStandIns();
  }

  // Types the line and gives the errors it reported.
  std::vector<std::string> Run(const std::string& line) {
    dialect->reported.clear();
    Type(line);
    return dialect->reported;
  }
  TokenPtr Name(const std::string& key) { return ent->GetData(key); }
  std::string Value(const std::string& key) {
    TokenPtr t = Name(key);
    return t ? Shown(*t) : "(none)";
  }

  std::filesystem::path Root() const { return tempHome.Path() / "Kestrodyn"; }
  std::string File(const std::string& name) {
    std::ifstream in(Root() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Put(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(Root());
    std::ofstream(Root() / name, std::ios::binary) << bytes;
  }
  int Count(const std::string& text) {
    int n = 0;
    for (const std::string& row : Screen())
      for (size_t at = row.find(text); at != std::string::npos; at = row.find(text, at + 1)) n++;
    return n;
  }
};

}  // namespace kestrodyn::logo::testing
