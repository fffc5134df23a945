// Input event redirection and the event's six-byte form.
#include <gtest/gtest.h>

#include "core/interpreter/input_matrix.h"

namespace kestrodyn::interpreter {
namespace {

// The lookup goes by kind and id together: 3/65 becomes 4/66 with its value kept, while 3/66 and
// 5/65 pass through unchanged.
TEST(InputMatrixTest, FiltersOnlyMappedKindAndId) {
  InputMatrix m;
  const InputEvent e{.Kind = 3, .ID = 65, .Value = 1000};
  EXPECT_EQ(m.FilterEvent(e).ID, 65);
  m.Data[3][65] = InputAction{.Kind = 4, .ID = 66};
  const auto out = m.FilterEvent(e);
  EXPECT_EQ(out.Kind, 4);
  EXPECT_EQ(out.ID, 66);
  EXPECT_EQ(out.Value, 1000);
  EXPECT_EQ(m.FilterEvent({.Kind = 3, .ID = 66, .Value = 1000}).Kind, 3);
  EXPECT_EQ(m.FilterEvent({.Kind = 5, .ID = 65, .Value = 1000}).Kind, 5);
}

TEST(InputMatrixTest, BinaryForm) {
  // Kind and id take one byte each, then the value takes four, highest byte first.
  EXPECT_EQ((InputEvent{.Kind = 1, .ID = 2, .Value = 0x01020304}.MarshalBinary()),
            (std::vector<uint8_t>{1, 2, 1, 2, 3, 4}));
  const auto neg = InputEvent{.Kind = 1, .ID = 2, .Value = -1}.MarshalBinary();
  EXPECT_EQ(neg, (std::vector<uint8_t>{1, 2, 0xFF, 0xFF, 0xFF, 0xFF}));
  InputEvent back;
  ASSERT_EQ(back.UnmarshalBinary(neg), Error());
  // The four value bytes are read back without sign extension, so -1 returns as 4294967295.
  EXPECT_EQ(back.Value, 4'294'967'295);
  for (size_t n : {5u, 7u}) {
    std::vector<uint8_t> bytes(n, 9);
    EXPECT_EQ(back.UnmarshalBinary(bytes), Error("Not enough data"));
    // Kind is still 1 although each input byte is 9, so a wrong length must not overwrite it.
    EXPECT_EQ(back.Kind, 1);
  }
}

}  // namespace
}  // namespace kestrodyn::interpreter
