// A slot's interpreter over a fresh memory map built from the default profile, driven by the test dialect on a
// fake clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "support/temp_folder.h"

namespace kestrodyn::interpreter::testing {

using ::kestrodyn::testing::StepClock;

class InterpreterFixture : public ::testing::Test {
 protected:
  InterpreterFixture() : mm(memory::NewMemoryMap()) {
    apple2helpers::SetClock(clock);
    // The file layer keeps to a folder of the test's own.
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = tempHome.String()}));
  }
  ~InterpreterFixture() override {
    files::SetLayer(nullptr);
    apple2helpers::SetClock(SystemClock());
  }

  std::shared_ptr<Interpreter> Make(int slot = 0, std::shared_ptr<TestDialect> d = nullptr) {
    auto r = NewInterpreter("main", d ? d : dialect, nullptr, *mm, slot, "apple2.yaml", &clock);
    EXPECT_OK(r);
    return r.Ok() ? *r : nullptr;
  }
  // One executor turn: the statement's wait is let pass first.
  void Turn(Interpreter& i) {
    clock.now += 50'000'000;
    i.RunStatement();
  }

  // First: removed after everything that works in it.
  kestrodyn::testing::TempFolder tempHome{"interp"};
  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  hardware::testing::FakeDiskKind disk;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<TestDialect> dialect = std::make_shared<TestDialect>();
};

}  // namespace kestrodyn::interpreter::testing
