// A list's text as PRINT writes it, and the bound on the whole of it.
#include "core/dialect/list_text.h"
#include "support/assert_ok.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace kestrodyn::dialect {
namespace {

using types::NewToken;
using types::TokenPtr;
using types::TokenType;

// Builds list tokens by hand, nested ones included, and holds what ListText makes of them against
// exact strings, then against a bound on the length of the result.
TokenPtr List(std::initializer_list<TokenPtr> items) {
  TokenPtr t = NewToken(TokenType::LIST, "");
  t->List = std::make_shared<types::TokenList>();
  for (const TokenPtr& i : items) t->List->Push(i);
  return t;
}

TEST(ListTextTest, ElementsAsPrintWritesThem) {
  const TokenPtr inner = List({NewToken(TokenType::STRING, "d")});
  const TokenPtr list = List({NewToken(TokenType::KEYWORD, "print"), NewToken(TokenType::STRING, "hi"),
                              List({NewToken(TokenType::NUMBER, "5"), inner, List({})}),
                              NewToken(TokenType::FUNCTION, "SUM")});
  const Result<std::string> text = ListText(*list, 100);
  ASSERT_OK(text);
  EXPECT_EQ(*text, "print \"hi\" [5 [\"d\"] []] SUM");
  // The outermost list gets no brackets of its own, so an empty one has no text and fits even a
  // bound of 0.
  EXPECT_EQ(*ListText(*List({}), 0), "");
  EXPECT_EQ(*ListText(*NewToken(TokenType::LIST, ""), 0), "") << "a list token without elements";
}

TEST(ListTextTest, RefusedPastTheBound) {
  const TokenPtr list = List({NewToken(TokenType::STRING, "abc"), List({NewToken(TokenType::NUMBER, "1")})});
  const std::string whole = "\"abc\" [1]";
  EXPECT_EQ(*ListText(*list, whole.size()), whole);
  // The whole is 9 characters: 5 for the quoted word, a space and 3 for the inner list. A bound of
  // 9 passes; 8 fails one short, 6 fails just before the inner list.
  for (size_t bound : {whole.size() - 1, size_t{6}, size_t{0}})
    EXPECT_EQ(ListText(*list, bound).Err().Text(), "STRING TOO LONG") << bound;
}

}  // namespace
}  // namespace kestrodyn::dialect
