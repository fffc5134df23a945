// Property lists: PPROP, GPROP, REMPROP and PPS on a real slot, their errors, lists of odd length and names holding
// words, and the literal lists PPROP copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/logo/property_lists.h"
#include "support/assert_ok.h"
#include "workspace_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

// Each test runs Logo lines on a slot and then looks at what they left behind: the value under a
// name, its property-list flag, the printed text and the returned error lines. The tables of cases
// call FreshLogo before each entry, so that no case sees names put there by another. Results are
// checked by two routes, the stored entry through Name and Value and the language's own gprop
// through Eval, so that storing and looking up are held against each other.
class PropertyListTest : public WorkspaceTest {
 protected:
  // The printed lines of PPS, from an empty screen.
  std::vector<std::string> Pps() {
    // Text already on the screen would otherwise come back among the lines of PPS.
    apple2helpers::Clearscreen(*ent);
    EXPECT_EQ(Run("pps"), kNoErrors);
    return Screen();
  }
};

// The whole list is compared with want, so order and spelling count as well as values. A null
// gprop skips the lookup. Only the list that MAKE stores and no property command touches is
// expected without the flag.
struct PropertyCase {
  const char* name;
  std::vector<const char*> lines;  // typed first
  const char* key = ":bird";
  const char* want = "";           // the entry as SHOW would show it
  const char* gprop = nullptr;     // evaluated afterwards
  const char* gpropWant = "";
  bool propList = true;  // the entry's flag afterwards
};

TEST_F(PropertyListTest, PairsPutReplacedAndRemovedInTheirOrder) {
  // Lists are read as name, value, name, value. In [a 1 b 2 c 3], putting 9 under a writes over
  // the 1 and leaves a in front; removing b takes out both b and 2, giving [a 9 c 3]. In [a b c]
  // the c has no value yet, so the new pair d 1 goes in at index 2 and c stays last: [a b d 1 c].
  const PropertyCase cases[] = {
      {.name = "first pprop creates the list, gprop ignores case",
       .lines = {"pprop \"bird \"Colour \"red"},
       .want = "[Colour red]",
       .gprop = "gprop \"BIRD \"colour",
       .gpropWant = "red"},
      {.name = "one pair, spelled as first put",
       .lines = {"pprop [cat Fur grey]", "pprop [cat fur black]"},
       .key = ":cat",
       .want = "[Fur black]",
       .gprop = "gprop \"cat \"FUR",
       .gpropWant = "black"},
      {.name = "replacing keeps the place, removing closes up",
       .lines = {"pprop \"bird \"a 1", "pprop \"bird \"b 2", "pprop \"bird \"c 3", "pprop \"bird \"a 9",
                 "remprop \"bird \"b"},
       .want = "[a 9 c 3]"},
      {.name = "a list value",
       .lines = {"pprop \"bird \"size [3 4]"},
       .want = "[size [3 4]]",
       .gprop = "gprop [bird size] 0",
       .gpropWant = "[3 4]"},
      {.name = "remprop of a missing property changes nothing",
       .lines = {"pprop \"bird \"a 1", "remprop \"bird \"zz"},
       .want = "[a 1]"},
      {.name = "remprop of a missing name leaves an empty property list",
       .lines = {"remprop \"dog \"x"},
       .key = ":dog",
       .want = "[]"},
      {.name = "gprop of a missing property or name",
       .lines = {"pprop \"bird \"a 1"},
       .want = "[a 1]",
       .gprop = "gprop \"bird \"b",
       .gpropWant = "[]"},
      // A list MAKE stored is read as pairs; its last item, with nothing after it, is no pair.
      {.name = "odd list: the last item has no value",
       .lines = {"make \"p [a b c]"},
       .key = ":p",
       .want = "[a b c]",
       .gprop = "gprop \"p \"c",
       .gpropWant = "[]",
       .propList = false},
      {.name = "odd list: pprop fills the value of the last item",
       .lines = {"make \"p [a b c]", "pprop \"p \"C 5"},
       .key = ":p",
       .want = "[a b c 5]",
       .gprop = "gprop \"p \"c",
       .gpropWant = "5"},
      {.name = "odd list: a new pair goes before the last item",
       .lines = {"make \"p [a b c]", "pprop \"p \"d 1"},
       .key = ":p",
       .want = "[a b d 1 c]",
       .gprop = "gprop \"p \"d",
       .gpropWant = "1"},
      {.name = "odd list: remprop takes the last item",
       .lines = {"make \"p [a b c]", "remprop \"p \"c"},
       .key = ":p",
       .want = "[a b]"},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLogo();
    for (const char* line : c.lines) EXPECT_EQ(Run(line), kNoErrors) << line;
    EXPECT_EQ(Value(c.key), c.want);
    // The flag is read through this pointer next, so a missing entry has to end the test here.
    ASSERT_NE(Name(c.key), nullptr);
    // The flag is separate from the contents: gprop can read a list without it, and a pprop or
    // remprop on such a list turns it on.
    EXPECT_EQ(Name(c.key)->IsPropList, c.propList);
    if (c.gprop) {
      auto [v, err] = Eval(c.gprop);
      ASSERT_OK(err);
      EXPECT_EQ(Shown(*v), c.gpropWant);
    }
  }
}

TEST_F(PropertyListTest, GpropCreatesNothing) {
  // Asking under an unknown name gives an empty list and no error, and must leave no entry.
  // remprop differs here: it does create an empty property list for a missing name.
  auto [v, err] = Eval("gprop \"nobody \"x");
  ASSERT_OK(err);
  EXPECT_TRUE(IsList(*v));
  EXPECT_EQ(Shown(*v), "[]");
  EXPECT_EQ(Name(":nobody"), nullptr);
}

struct PropertyErrorCase {
  const char* line;
  const char* want;
};

TEST_F(PropertyListTest, ErrorsStoreNothing) {
  // pprop wants exactly three values and remprop two, whether given singly or in one list: [bird
  // colour] holds two and the line with a, b and c four, so both get the same message. gprop is a
  // function with two parameters, so its list form needs a second input such as 0 to fill the
  // place.
  const PropertyErrorCase cases[] = {
      {.line = "pprop", .want = "I NEED A VALUE"},
      {.line = "remprop", .want = "I NEED A VALUE"},
      {.line = "pprop [bird colour]", .want = "I NEED 3 VALUES"},
      {.line = "pprop \"bird \"a \"b \"c", .want = "I NEED 3 VALUES"},
      {.line = "remprop [bird]", .want = "I NEED 2 VALUES"},
      {.line = "pprop \"bird \"a :zz", .want = "NO SUCH VARIABLE :ZZ"},
      {.line = "print gprop [bird] 0", .want = "I NEED 2 OBJECTS"},
      {.line = "print gprop \"bird", .want = "Function GPROP expects at least 2 parameter(s)."},
      // A word under the name is no property list, and stays as it was.
      {.line = "pprop \"w \"a 1", .want = "I NEED A LIST"},
      {.line = "remprop \"w \"a", .want = "I NEED A LIST"},
  };
  for (const PropertyErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    FreshLogo();
    ASSERT_EQ(Run("make \"w \"hello"), kNoErrors);
    EXPECT_EQ(Run(c.line), std::vector<std::string>{c.want});
    // Some lines name bird correctly and fail only at a later value, as with :zz, so the entry
    // must not be made before the values have been checked.
    EXPECT_EQ(Name(":bird"), nullptr);
    EXPECT_EQ(Value(":w"), "hello");
    EXPECT_FALSE(Name(":w")->IsPropList);
  }
  // This uses the workspace the last case left, where w still holds hello. Reading a property of a
  // word gives an empty list, while changing one is an error.
  auto [v, err] = Eval("gprop \"w \"a");
  ASSERT_OK(err);
  EXPECT_EQ(Shown(*v), "[]");
}

TEST_F(PropertyListTest, LiteralListsAreCopiedBeforeTheyChange) {
  // A list the reader made, stored as it is (as an older MAKE would), is copied before a pair goes into it.
  auto literal = *Read("[a 1]");
  TokenPtr list = literal.Content[0];
  // The test depends on this starting point: a list whose bracket was closed comes from the reader
  // with Open false.
  ASSERT_FALSE(list->List->Open);
  ent->SetData(":q", list);
  ASSERT_EQ(Run("pprop \"q \"b 2"), kNoErrors);
  // The test still holds the token it stored, so a pprop working in place would show b 2 here too.
  EXPECT_EQ(Shown(*list), "[a 1]");
  EXPECT_EQ(Value(":q"), "[a 1 b 2]");
  EXPECT_TRUE(Name(":q")->List->Open);

  // A literal value is stored as an open copy of its own: the line's list is never the one stored.
  auto line = Read("pprop \"o \"k [x y]");
  // Keeps hold of the very list token that is executed, to compare it with the stored one below.
  TokenPtr value = line->Content.back();
  ASSERT_EQ(dialect->ExecuteDirectCommand(*line, *ent, std::make_shared<types::Algorithm>(),
                                          std::make_shared<types::CodeRef>()),
            Error());
  auto [v, err] = Eval("gprop \"o \"k");
  ASSERT_OK(err);
  EXPECT_EQ(Shown(*v), "[x y]");
  EXPECT_TRUE(v->List->Open);
  EXPECT_NE(v->List, value->List);
  // Different list pointers alone could still hide shared contents, so the stored list is changed
  // and the line's list must not show the z.
  v->List->Push(types::NewToken(TokenType::WORD, "z"));
  EXPECT_EQ(Shown(*value), "[x y]");
}

TEST_F(PropertyListTest, BuriedMarkKeptAndListBounded) {
  ASSERT_EQ(Run("pprop \"bird \"a 1"), kNoErrors);
  // Set by hand; the next pprop has to carry the mark over, whether it changes the entry or
  // replaces it.
  Name(":bird")->Hidden = true;
  ASSERT_EQ(Run("pprop \"bird \"b 2"), kNoErrors);
  EXPECT_TRUE(Name(":bird")->Hidden);

  // One item below the limit: a new pair adds two and would make kMaxPropertyListItems + 1. The
  // vector repeats one token pointer, which is enough since only the count matters.
  std::vector<TokenPtr> items(kMaxPropertyListItems - 1, types::NewToken(TokenType::WORD, "v"));
  auto big = NewList(std::move(items));
  big->IsPropList = true;
  ent->SetData(":big", big);
  EXPECT_EQ(Run("pprop \"big \"new 1"), std::vector<std::string>{"LIST TOO LONG"});
  EXPECT_EQ(Name(":big")->List->Size(), static_cast<int>(kMaxPropertyListItems - 1));
}

TEST_F(PropertyListTest, AValueThatHoldsTheListItselfIsRefused) {
  ASSERT_EQ(Run("pprop \"x \"a 1"), kNoErrors);
  // Put under its own property, the list would contain itself and a walk through it would never
  // end. The attempt with y hides the same loop one level down, in [1 [a 1]], so checking only the
  // outermost value would miss it.
  EXPECT_EQ(Run("pprop \"x \"p :x"), std::vector<std::string>{"LIST TOO DEEP"});
  ASSERT_EQ(Run("make \"y list 1 :x"), kNoErrors);
  EXPECT_EQ(Run("pprop \"x \"p :y"), std::vector<std::string>{"LIST TOO DEEP"});
  EXPECT_EQ(Value(":x"), "[a 1]");
  // Another list holding the same elements is no loop.
  ASSERT_EQ(Run("pprop \"z \"p :x"), kNoErrors);
  EXPECT_EQ(Value(":z"), "[p [a 1]]");
}

// The printed lines can be typed in again: words get a quote, lists keep their brackets and
// numbers stand bare. dog, whose list is empty, and plain, which lacks the flag, print nothing.
TEST_F(PropertyListTest, PpsPrintsEveryPairAsAPpropLine) {
  EXPECT_TRUE(Pps().empty()) << "no property lists";
  for (const char* line : {"pprop \"box \"size [3 4]", "pprop \"box \"colour \"red", "pprop \"box \"n 5",
                           "pprop [cat Fur grey]", "remprop \"dog \"x", "make \"plain [a b]"})
    ASSERT_EQ(Run(line), kNoErrors) << line;
  EXPECT_EQ(Pps(), (std::vector<std::string>{"PPROP \"box \"size [3 4]", "PPROP \"box \"colour \"red",
                                             "PPROP \"box \"n 5", "PPROP \"cat \"Fur \"grey"}));
}

}  // namespace
}  // namespace kestrodyn::logo::testing
