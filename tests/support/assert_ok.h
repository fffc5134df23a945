// ASSERT_OK and EXPECT_OK: a check that an Error is empty, or a Result holds its value, that prints the error's
// text when it fails (and what else is streamed into it).
//
//   ASSERT_OK(ent->Bootstrap("fp", false));
//   auto made = NewThing();
//   ASSERT_OK(made) << "while making the thing";
#pragma once

#include <gtest/gtest.h>

#include "base/error.h"

namespace kestrodyn::testing {

inline ::testing::AssertionResult IsOk(const Error& e) {
  if (!e) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "error: " << e.Text();
}
template <class T>
::testing::AssertionResult IsOk(const Result<T>& r) {
  return IsOk(r.Err());
}

}  // namespace kestrodyn::testing

#define ASSERT_OK(expr) ASSERT_TRUE(::kestrodyn::testing::IsOk(expr))
#define EXPECT_OK(expr) EXPECT_TRUE(::kestrodyn::testing::IsOk(expr))
