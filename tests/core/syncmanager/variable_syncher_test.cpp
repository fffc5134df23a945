// Publishing and pulling shared values against a loopback service.
#include "core/syncmanager/variable_syncher.h"

#include <gtest/gtest.h>

#include "support/fake_service.h"
#include "support/step_clock.h"

namespace kestrodyn::syncmanager {
namespace {

using linkweave::LinkWeaveBundle;

// Copies by iterator range, so NUL bytes inside the payload survive; the pull test relies on that.
LinkWeaveBundle Frame(const std::string& id, const std::string& payload) {
  return LinkWeaveBundle{.ID = id, .Payload = std::vector<uint8_t>(payload.begin(), payload.end()), .Binary = false};
}
std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The payload is session, sync key, name and value joined by colons, so the first publish reads
// S:group:score:1. AssignStacked adds a value that still has to go out, whereas one added by
// AssignStackedRemote counts as published. The third call therefore succeeds without sending, and
// the count stays at two.
TEST(VariableSyncherTest, PublishSendsTheNewestUnpublishedText) {
  testing::FakeService svc([](const LinkWeaveBundle&) { return std::vector{Frame("VUO", "")}; });
  testing::StepClock clock;
  auto client = std::make_shared<api::Client>(svc.ClientOptions(), clock);
  ASSERT_EQ(client->Connect(), Error());
  client->SetSession("S");
  VariableSyncher sync(client);
  ASSERT_EQ(sync.SetSyncKey("group"), Error());

  types::VarValue v;
  v.Value = "1";
  ASSERT_EQ(sync.PublishUpdate("score", v), Error());
  v.AssignStacked("2");
  ASSERT_EQ(sync.PublishUpdate("score", v), Error());
  v.AssignStackedRemote("3");
  ASSERT_EQ(sync.PublishUpdate("score", v), Error());  // already published: nothing sent

  const auto got = svc.Got();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].ID, "VUP");
  EXPECT_EQ(Text(got[0].Payload), "S:group:score:1");
  EXPECT_EQ(Text(got[1].Payload), "S:group:score:2");
}

// The handler captures reply by reference, so assigning to it later changes what the next pull
// receives. The first piece becomes the value and later pieces become its Content, in order.
TEST(VariableSyncherTest, PullSplitsTheReplyAtNulBytes) {
  std::string reply = "plain";
  testing::FakeService svc([&](const LinkWeaveBundle&) { return std::vector{Frame("VPO", reply)}; });
  testing::StepClock clock;
  auto client = std::make_shared<api::Client>(svc.ClientOptions(), clock);
  ASSERT_EQ(client->Connect(), Error());
  VariableSyncher sync(client);
  (void)sync.SetSyncKey("k");

  auto [one, err] = sync.PullUpdate("x");
  ASSERT_EQ(err, Error());
  EXPECT_EQ(one.Value, "plain");
  EXPECT_TRUE(one.Content.empty());

  // The explicit length 5 is needed: without it the string would end at the first NUL and hold
  // just "a".
  reply = std::string("a\0b\0c", 5);
  auto [three, err3] = sync.PullUpdate("x");
  ASSERT_EQ(err3, Error());
  EXPECT_EQ(three.Value, "a");
  ASSERT_EQ(three.Content.size(), 2u);
  EXPECT_EQ(three.Content[0].Value, "b");
  EXPECT_EQ(three.Content[1].Value, "c");
  EXPECT_FALSE(three.Content[1].Published);
  EXPECT_EQ(svc.Got().back().ID, "VPU");
  // No session was set on this client, so the field before the first colon is empty.
  EXPECT_EQ(Text(svc.Got().back().Payload), ":k:x");
}

TEST(VariableSyncherTest, WrongReplyIsUnexpected) {
  testing::FakeService svc([](const LinkWeaveBundle&) { return std::vector{Frame("ERR", "no")}; });
  testing::StepClock clock;
  VariableSyncher sync(std::make_shared<api::Client>(svc.ClientOptions(), clock));
  (void)sync.SetSyncKey("k");
  EXPECT_FALSE(sync.PullUpdate("x").second.Ok());
}

TEST(VariableSyncherTest, ServiceDownIsNotConnectedAtOnce) {
  testing::StepClock clock;
  VariableSyncher sync(std::make_shared<api::Client>(api::Options{}, clock));
  (void)sync.SetSyncKey("k");
  types::VarValue v;
  v.Value = "1";
  EXPECT_EQ(sync.PublishUpdate("x", v), Error("Not connected"));
  EXPECT_EQ(sync.PullUpdate("x").second, Error("Not connected"));
  // Neither failed call slept on the clock, so the missing connection is reported without a retry
  // delay.
  EXPECT_EQ(clock.Slept(), std::chrono::nanoseconds(0));

  // A syncher built with no client at all must give the same error.
  VariableSyncher unattached;
  EXPECT_EQ(unattached.PullUpdate("x").second, Error("Not connected"));
}

}  // namespace
}  // namespace kestrodyn::syncmanager
