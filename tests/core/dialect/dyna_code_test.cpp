// Code items: lines from text and code files, includes kept inside the user
// folder, and arguments bound to parameters.
#include "core/dialect/dyna_code.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/panic.h"
#include "dialect_test_util.h"
#include "files/file_layer.h"
#include "support/assert_ok.h"
#include "support/temp_folder.h"

namespace kestrodyn::dialect {
namespace {

using ::testing::ElementsAreArray;
using types::NewToken;
using types::TokenType;

std::vector<int64_t> Numbers(const DynaCode& item) {
  std::vector<int64_t> out;
  for (const auto& [n, line] : *item.Code->C) out.push_back(n);
  return out;
}

TEST(DynaCode, LinesFromText) {
  struct Case {
    const char* name;
    std::string text;
    bool numbered;
    std::vector<int64_t> want;
  };
  const Case cases[] = {
      {.name = "numbered", .text = "A=1\r\nB=2", .numbered = true, .want = {1, 2}},
      {.name = "unnumbered", .text = "A=1\r\nB=2", .numbered = false, .want = {1, 2}},
      {.name = "empty line counts when numbered", .text = "A=1\r\n  \r\nB=2", .numbered = true, .want = {1, 3}},
      {.name = "empty line skipped unnumbered", .text = "A=1\r\n\r\nB=2", .numbered = false, .want = {1, 2}},
      {.name = "count of lines plus 1 after 20", .text = "20 A=1\r\nB=2", .numbered = false, .want = {2, 20}},
      {.name = "a lone LF does not split", .text = "A=1\nB=2", .numbered = false, .want = {1}},
  };
  for (const auto& c : cases) {
    auto item = NewDynaCodeWithRootDiaS("p", nullptr, c.text, c.numbered);
    EXPECT_THAT(Numbers(*item), ElementsAreArray(c.want)) << c.name;
    EXPECT_TRUE(item->ReturnOnEnd) << c.name;
  }
  // The raw code keeps the blank line, giving three entries, although that line is skipped when
  // lines are stored. Parse on a blank line reports an error, so blank text has to be sorted out
  // before it gets there.
  auto item = NewDynaCodeWithRootDiaS("p", nullptr, "X=1 : Y=2\r\n\r\nOUTPUT 1", false);
  EXPECT_EQ(item->GetRawCode().size(), 3u);
  EXPECT_EQ(item->Code->Get(1).first.size(), 2u) << "statements split at the colon";
  EXPECT_TRUE(item->HasToken(TokenType::VARIABLE, "output"));
  EXPECT_FALSE(item->HasToken(TokenType::NUMBER, "output"));
  EXPECT_EQ(item->Parse("   ").Text(), "Syntax Error");
  EXPECT_EQ(item->GetParamCount(), 0);
  EXPECT_FALSE(item->HasParams());
}

// The file layer is global, so the fixture installs its own and the destructor removes it;
// otherwise a later test would go on using a layer over this test's temporary folder.
class Includes : public ::testing::Test {
 protected:
  Includes() {
    layer = std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()});
    files::SetLayer(layer);
  }
  ~Includes() override { files::SetLayer(nullptr); }
  // The write returns an error that is true on failure, hence ASSERT_FALSE. A failed assertion
  // leaves this helper but not the calling test, which runs on.
  void Write(const std::string& folder, const std::string& name, const std::string& text) {
    ASSERT_FALSE(layer->WriteBytesViaProvider(folder, name,
                                              std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  }
  // Must stay ahead of home, which is initialised from its path.
  kestrodyn::testing::TempFolder tmp{"dyna_code_includes"};
  std::filesystem::path home = tmp.Path();
  std::shared_ptr<files::FileLayer> layer;
};

// Include paths are resolved below "local", so procs/two.txt finds local/procs/two.txt. Included
// files split at a bare LF, unlike program text, and their blank lines are dropped, which leaves
// two lines of two.txt.
TEST_F(Includes, IncludedLinesComeFromTheUserFolderOnly) {
  Write("local/procs", "two.txt", "A=1\r\nB=2\n\n");
  Write("local/procs", "self.txt", "C=3\n${include procs/self.txt}\n");
  // A host file beside the user folder, named by climbing out of it.
  Write("local", "inside.txt", "D=4\n");
  std::filesystem::create_directories(home);
  { std::ofstream(home / "outside.txt") << "E=5\n"; }

  struct Case {
    const char* name;
    std::string directive;
    size_t lines;
  };
  const Case cases[] = {
      {.name = "two lines", .directive = "${include procs/two.txt}", .lines = 2},
      {.name = "leading slash stays in the user folder", .directive = "${include /procs/two.txt}", .lines = 2},
      {.name = "not an include", .directive = "${define x}", .lines = 0},
      {.name = "missing file", .directive = "${include procs/none.txt}", .lines = 0},
      {.name = "climbing out", .directive = "${include ../outside.txt}", .lines = 0},
      {.name = "host path", .directive = "${include " + (home / "outside.txt").string() + "}", .lines = 0},
      {.name = "includes itself", .directive = "${include procs/self.txt}", .lines = 1},
  };
  // A fresh item per case keeps the line counts apart. A refused or missing include is not an
  // error: Parse succeeds and adds no line. The file that includes itself is read once, giving the
  // single line C=3.
  for (const auto& c : cases) {
    DynaCode item;
    EXPECT_OK(item.Parse(c.directive)) << c.name;
    EXPECT_EQ(static_cast<size_t>(item.Code->Size()), c.lines) << c.name;
  }
}

TEST_F(Includes, DepthIsLimited) {
  // Each file includes the next; only the first kMaxIncludeDepth are read.
  for (int i = 0; i < kMaxIncludeDepth + 3; ++i)
    Write(
        "local/chain", "f" + std::to_string(i) + ".txt",
        std::to_string(i + 1) + " X=" + std::to_string(i) + "\n${include chain/f" + std::to_string(i + 1) + ".txt}\n");
  // Each file adds one line with its own number, so the size equals the number of files read.
  // Three files more than the limit exist, so the chain ends at the limit and not at a missing
  // file.
  auto item = NewDynaCodeWithRootDia("chain", nullptr, "chain/f0.txt");
  EXPECT_EQ(item->Code->Size(), kMaxIncludeDepth);
  EXPECT_FALSE(item->ReturnOnEnd);
  EXPECT_TRUE(item->GetRawCode().empty());
  EXPECT_EQ(NewDynaCodeWithRootDia("none", nullptr, "chain/none.txt")->Code->Size(), 0);
}

// Local strings in an Applesoft store, data values in a map.
class SeedInterp : public testing::VarInterp {
 public:
  using VarInterp::VarInterp;
  // Returns a reference, so the pointer has to be a member. It shares the store behind vm, which
  // is why values seeded as locals can be read back through Handle.
  const std::shared_ptr<types::VarManager>& GetLocal() override { return local; }
  std::shared_ptr<types::VarManager> local = vm;
  void SetData(const std::string& name, types::TokenPtr t) override { data[name] = std::move(t); }
  std::map<std::string, types::TokenPtr> data;
};

// Two parameters receive one argument, so A$ gets HI and B$ must still be created with an empty
// value.
TEST(DynaCode, MissingValuesAreEmpty) {
  Dialect d;
  SeedInterp ent(d);
  DynaCode item;
  item.Params.Push(NewToken(TokenType::VARIABLE, "A$"));
  item.Params.Push(NewToken(TokenType::VARIABLE, "B$"));
  item.SeedParams(testing::Toks({"S:HI"}), ent);
  EXPECT_EQ(*ent.Handle("a$").GetContentScalar(), "HI");
  // Checked before the content is read, because a variable that was never stored could read as
  // empty too.
  ASSERT_TRUE(ent.vm->Contains("b$"));
  EXPECT_EQ(*ent.Handle("b$").GetContentScalar(), "");

  // Data values keep the token as evaluated: the number 5 is bound to a$ despite the string name.
  // The missing argument becomes an empty UNKNOWN token rather than a null pointer, so readers can
  // dereference it.
  item.SeedParamsData(testing::Toks({"N:5"}), ent);
  EXPECT_EQ(ent.data.at("a$")->Content, "5");
  ASSERT_TRUE(ent.data.at("b$"));
  EXPECT_EQ(ent.data.at("b$")->Type, TokenType::UNKNOWN);
  EXPECT_EQ(ent.data.at("b$")->Content, "");
  ent.data.clear();
  item.SeedParamsData(types::TokenList{}, ent);
  EXPECT_EQ(ent.data.size(), 2u) << "no arguments: every parameter empty";
  // An argument that fails to evaluate, here 1/0, throws instead of being bound as empty.
  EXPECT_THROW(item.SeedParamsData(testing::Toks({"N:1", "O:/", "N:0"}), ent), Panic);
}

}  // namespace
}  // namespace kestrodyn::dialect
