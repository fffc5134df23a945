// An Applesoft slot (the plus fixture) whose process-wide service client talks to the service double on 127.0.0.1,
// on a stepping clock of its own, with helpers that run a program and read variables back.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "api/client.h"
#include "files/file_layer.h"
#include "plus_fixture.h"
#include "support/assert_ok.h"
#include "support/service_double.h"
#include "support/step_clock.h"
#include "support/wait_until.h"

namespace kestrodyn::plus::testing {

class ServiceFixture : public PlusFixture {
 protected:
  using Double = ::kestrodyn::testing::ServiceDouble;

  ServiceFixture() {
    svc.AddAccount({.User = "ann", .Password = "pw", .Name = "Ann Lee", .Gender = "f", .DOB = "1990-01-02"});
    EXPECT_OK(api::NetworkInit(svc.ClientOptions(), netClock));
  }
  ~ServiceFixture() override { (void)api::NetworkInit(api::Options{}); }

  // The lines, then RUN; what the screen shows, rows joined by "|".
  std::string Run(std::initializer_list<std::string> lines) {
    Type("NEW");
    for (const std::string& l : lines) Type(l);
    return Output("RUN");
  }
  // What the line prints on a cleared screen, rows joined without a break: a message as long as a row or more.
  std::string Printed(const std::string& line) {
    Home();
    Type(line);
    std::string out;
    for (const auto& r : Screen()) out += r;
    return out;
  }
  std::string Value(const std::string& expression) {
    auto [v, err] = Eval(expression);
    EXPECT_OK(err) << expression;
    return v ? v->Content : "(none)";
  }
  // Runs the line with the service silent, letting the client's wait run out.
  std::string OutputTimingOut(const std::string& line) {
    svc.SetMode(Double::Mode::Silent);
    const size_t before = svc.Got().size();
    auto shown = std::async(std::launch::async, [&] { return Output(line); });
    EXPECT_TRUE(::kestrodyn::testing::WaitUntil([&] { return svc.Got().size() > before; }));
    netClock.Advance(api::Client::kReplyWait);
    std::string out = shown.get();
    svc.SetMode(Double::Mode::Answer);
    return out;
  }
  bool SystemMode() { return files::Layer()->System.load(); }
  // The request codes the double got, from the first on.
  std::string Codes(size_t from = 0) {
    std::string out;
    const auto got = svc.Got();
    for (size_t i = from; i < got.size(); i++) out += (out.empty() ? "" : " ") + got[i].ID;
    return out;
  }

  Double svc;
  ::kestrodyn::testing::StepClock netClock;
};

}  // namespace kestrodyn::plus::testing
