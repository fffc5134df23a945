// The keyword table's register steps: one new object per row, keys in lower case, flags and labels set, later
// rows replacing earlier ones, extension commands under their family and in the flat table.
#include <gtest/gtest.h>

#include <memory>

#include "applesoft_fixture.h"
#include "core/dialect/applesoft/keyword_table.h"
#include "core/dialect/plus/registry.h"

namespace kestrodyn::applesoft::testing {
namespace {

class Nop final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    return {0, {}};
  }
  std::string Syntax() override { return "NOP"; }
};

// An extension command whose maker sets its own label and limits.
class Made final : public dialect::CoreFunction {
 public:
  Made() {
    Name = "MADE";
    MinParams = 1;
  }
};

std::shared_ptr<dialect::CoreFunction> makeMade() { return std::make_shared<Made>(); }

const StatementRow kRows[] = {
    {.key = "boop", .make = MakeCommand<TestStatement>, .flags = kUseStates},
    {.key = "PRINT", .make = MakeCommand<TestStatement>},
    {.key = "?", .make = MakeCommand<TestStatement>},
    {.key = "trace", .make = MakeCommand<Nop>},
    {.key = "edit", .make = MakeCommand<TestStatement>, .flags = kNoTokens | kImmediateMode},
    {.key = "trace", .make = MakeCommand<TestStatement>},
};
const FunctionRow kFunctions[] = {
    {.key = "MID$(", .make = MakeFunction<TestFunction>, .name = "MID$", .minParams = 2, .maxParams = 3},
    {.key = "atn(", .make = MakeFunction<TestFunction>, .name = "ATAN"},
};
const ExtensionRow kExtensions[] = {
    {.family = "@auth", .name = "login{", .make = MakeFunction<TestFunction>, .label = "Login", .minParams = 4,
     .maxParams = 4, .hidden = true},
    {.family = "@user", .name = "dob{", .make = MakeFunction<TestFunction>, .label = "USER.FIRSTNAME", .raw = true},
    {.family = "@system", .name = "echo{", .make = makeMade},
};

std::shared_ptr<DialectApplesoft> registered() {
  auto d = NewDialectApplesoft();
  RegisterStatements(*d, kRows);
  RegisterFunctions(*d, kFunctions);
  RegisterExtensions(*d, kExtensions);
  return d;
}

TEST(KeywordTable, StatementRows) {
  auto d = registered();
  auto& commands = d->GetCommands();
  // The dialect's own rows, and one more key for each new word of the rows above.
  auto keys = NewDialectApplesoft()->GetCommands().Content;
  for (const auto& row : kRows) keys[dialect::Lower(row.key)];
  EXPECT_EQ(commands.Content.size(), keys.size());
  ASSERT_TRUE(commands.ContainsKey("print"));
  EXPECT_FALSE(commands.ContainsKey("PRINT"));
  EXPECT_NE(commands.Get("print"), commands.Get("?"));
  EXPECT_TRUE(commands.Get("boop")->IsStateBased());
  EXPECT_FALSE(commands.Get("boop")->HasNoTokens());
  EXPECT_TRUE(commands.Get("edit")->HasNoTokens());
  EXPECT_TRUE(commands.Get("edit")->ImmediateModeOnly());
  EXPECT_FALSE(commands.Get("print")->ImmediateModeOnly());
  EXPECT_EQ(commands.Get("print")->GetCost(), 0);
  EXPECT_EQ(commands.Get("trace")->Syntax(), "TEST");  // the later row holds
}

TEST(KeywordTable, FunctionAndExtensionRows) {
  auto d = registered();
  auto mid = std::dynamic_pointer_cast<dialect::CoreFunction>(d->GetFunctions().Get("mid$("));
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->Name, "MID$");
  EXPECT_EQ(mid->MinParams, 2);
  EXPECT_EQ(mid->MaxParams, 3);
  auto atn = std::dynamic_pointer_cast<dialect::CoreFunction>(d->GetFunctions().Get("atn("));
  EXPECT_EQ(atn->Name, "ATAN");
  EXPECT_EQ(atn->MinParams, -1);
  EXPECT_EQ(atn->MaxParams, -1);

  auto login = d->PlusFunctions.Get("@auth").Get("login{");
  ASSERT_TRUE(login);
  EXPECT_EQ(d->GetPlusFunctions().Get("@auth.login{"), login);
  EXPECT_TRUE(login->IsHidden());
  EXPECT_EQ(std::dynamic_pointer_cast<dialect::CoreFunction>(login)->MinParams, 4);
  auto dob = std::dynamic_pointer_cast<dialect::CoreFunction>(d->PlusFunctions.Get("@user").Get("dob{"));
  EXPECT_TRUE(dob->Raw);
  EXPECT_EQ(dob->Name, "USER.FIRSTNAME");
  auto made = std::dynamic_pointer_cast<dialect::CoreFunction>(d->PlusFunctions.Get("@system").Get("echo{"));
  EXPECT_EQ(made->Name, "MADE");
  EXPECT_EQ(made->MinParams, 1);
  // The dialect's own rows, and one more key for each new command of the rows above.
  auto keys = NewDialectApplesoft()->ShadowPlusFunctions.Content;
  for (const auto& row : kExtensions) keys[std::string(row.family) + "." + std::string(row.name)];
  EXPECT_EQ(d->ShadowPlusFunctions.Content.size(), keys.size());
}

TEST(KeywordTable, DialectsShareNoObject) {
  auto a = registered();
  auto b = registered();
  EXPECT_NE(a->GetCommands().Get("print"), b->GetCommands().Get("print"));
  EXPECT_NE(a->GetFunctions().Get("atn("), b->GetFunctions().Get("atn("));
  EXPECT_NE(a->GetPlusFunctions().Get("@auth.login{"), b->GetPlusFunctions().Get("@auth.login{"));
}

// The dialect's own table holds only statements whose types exist; every key is a lower-case word that the
// tokenizer finds again as a keyword.
TEST(KeywordTable, OwnTableKeysAreKeywords) {
  auto d = NewDialectApplesoft();
  for (const StatementRow& row : StatementTable()) {
    const std::string key = dialect::Lower(row.key);
    auto tl = d->Tokenize(runestring::Cast(key));
    ASSERT_GE(tl->Size(), 1) << key;
    EXPECT_EQ(tl->Get(0)->Type, types::TokenType::KEYWORD) << key;
  }
  for (const FunctionRow& row : FunctionTable()) EXPECT_TRUE(d->GetFunctions().ContainsKey(std::string(row.key)));
  for (const plus::Row& row : plus::Rows()) {
    const std::string key = "@" + std::string(row.Family) + "." + std::string(row.Name);
    EXPECT_EQ(d->GetPlusFunctions().ContainsKey(key), (row.Dialects & plus::kApplesoft) != 0) << key;
  }
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
