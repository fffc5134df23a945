// DIM: integer arrays of elements 0 to N, strings of a capacity, the default size, and the errors with the
// entries before them kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/interpreter/dialect_registry.h"
#include "statement_run.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

class DimTest : public StatementRunTest {
 protected:
  std::vector<int64_t> Dims(const std::string& name) {
    auto local = ent().GetLocal();
    return local && local->Exists(name) ? local->Dimensions(name) : std::vector<int64_t>{};
  }
};

TEST_F(DimTest, MakesArraysAndStringsOrSaysWhyNot) {
  struct DimCase {
    std::vector<std::string> lines;
    std::string error = "";
    std::vector<int64_t> a = {};  // the element count of A
    std::string b = "?";          // B$ once "ABC" is assigned to it
  };
  const DimCase cases[] = {
      {.lines = {"DIM A"}, .a = {11}},
      {.lines = {"DIM a(5), B$(20)"}, .a = {6}, .b = "ABC"},
      {.lines = {"DIM A(0)"}, .a = {1}},
      {.lines = {"DIM B$"}, .b = "ABC"},
      {.lines = {"DIM B$(2)"}, .b = ""},  // "ABC" does not fit
      {.lines = {"DIM A(5), A(6)"}, .error = "DIM ERR", .a = {6}},
      {.lines = {"A = 3", "DIM A(4)"}, .error = "DIM ERR", .a = {1}},
      {.lines = {"DIM B$(256)"}, .error = "STR OVFL ERR"},
      {.lines = {"DIM B$(255)"}, .b = "ABC"},
      {.lines = {"DIM A(2,3)"}, .error = "SYNTAX ERR"},
      {.lines = {"DIM A(5),"}, .error = "DIM expects variable", .a = {6}},
      {.lines = {"DIM A(5),,B$"}, .error = "DIM expects variable", .a = {6}},
      {.lines = {"DIM 5"}, .error = "SYNTAX ERROR"},
      {.lines = {"DIM"}, .error = "SYNTAX ERROR"},
      {.lines = {"DIM A, 5"}, .error = "DIM expects variable", .a = {11}},
      {.lines = {"DIM A(5 / 0)"}, .error = "Invalid indices for array"},
      {.lines = {"DIM A(1, 5 / 0)"}, .error = "INVALID INDEX EXPRESSION"},
      {.lines = {"DIM A 5"}, .error = "Invalid indices for array"},
      {.lines = {"DIM A(-1)"}, .error = "RANGE ERR"},
      {.lines = {"DIM A(30000)"}, .error = "MEM FULL ERR"},
      // A size whose byte count overflows on its way to that check.
      {.lines = {"DIM A(4611686018427387904)"}, .error = "MEM FULL ERR"},
      {.lines = {"DIM A(9223372036854775807)"}, .error = "Invalid indices for array"},
  };
  for (const auto& c : cases) {
    interp.reset();
    dialect->reported.clear();
    for (const auto& l : c.lines) Type(l);
    const std::string shown = LastError();
    EXPECT_EQ(shown, c.error) << c.lines.back();
    EXPECT_EQ(Dims("a"), c.a) << c.lines.back();
    if (c.b != "?") Type("B$ = \"ABC\"");
    EXPECT_EQ(Var("b$"), c.b) << c.lines.back();
  }
}

TEST_F(DimTest, ElementsStartAtZero) {
  Type("DIM A(3)");
  for (int64_t i = 0; i <= 3; ++i) EXPECT_EQ(Var("a", {i}), "0");
  EXPECT_EQ(Var("a", {4}), "!RANGE ERR");
}

// A slot that comes from Applesoft keeps no Applesoft store: DIM makes an Integer BASIC string.
TEST_F(DimTest, ASlotSwitchedFromApplesoftGetsItsOwnStore) {
  interpreter::RegisterDialect("fp", [] { return std::shared_ptr<interfaces::Dialecter>(applesoft::NewDialectApplesoft()); });
  RegisterAppleIntegerDialect();
  ASSERT_OK(ent().Bootstrap("fp", true));
  ASSERT_EQ(ent().GetLocal()->GetDriver(), types::VarDriver::Applesoft);
  ASSERT_OK(ent().Bootstrap("int", true));
  EXPECT_EQ(ent().GetLocal()->GetDriver(), types::VarDriver::IntegerBasic);
  Type("DIM A$(10)");
  Type("A$ = \"HELLO\"");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(Var("a$"), "HELLO");
  interpreter::RegisterDialect("fp", nullptr);
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
