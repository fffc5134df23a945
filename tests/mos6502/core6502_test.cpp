#include <gtest/gtest.h>
#include "mos6502/core6502.h"
TEST(Placeholder, Builds) {}
