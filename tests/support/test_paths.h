// Where the tests and benchmarks find the source tree and the outside test
// data. The paths live in one generated source file, not on every compile
// line, so a build in another checkout can reuse the compiler cache.
#pragma once

namespace kestrodyn::testing {

// The checkout's top folder.
const char* SourceDir();

// The outside test data beside the checkout (../shared/testdata), or where
// KESTRODYN_TESTDATA names it.
const char* TestDataDir();

}  // namespace kestrodyn::testing
