// @share.connect and @share.endremotes on a real producer: slot 2 views slot 1, which the fast socket server shares
// over loopback in the same process, and the producer's next turn ends the session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/client.h"
#include "base/console.h"
#include "core/dialect/plus/plus_connect.h"
#include "core/dialect/plus/plus_end_remotes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/memory/share_control.h"
#include "core/memory/share_service.h"
#include "core/producer.h"
#include "core/settings/settings.h"
#include "fastserv/server.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "support/wait_until.h"

namespace kestrodyn::plus {
namespace {

using kestrodyn::testing::WaitUntil;

// A host slot that hands out no snapshot: the viewer mirrors its changes only.
class NoSnapshots final : public memory::ShareControl {
 public:
  // An empty result means there is no state to start the viewer from, so what slot 2 shows later
  // must have come over as a change.
  std::vector<uint8_t> Freeze(int) override { return {}; }
  void Halt(int) override {}
  void InjectCommands(int, const std::string&) override {}
  void ResumeTheWorld(int) override {}
  void StopTheWorld(int) override {}
};

// Builds the argument list that the interpreter would otherwise make from a typed line, so a
// command can be executed directly.
types::TokenList Values(std::initializer_list<types::TokenPtr> values) {
  types::TokenList tl;
  tl.Open = true;
  for (const auto& v : values) tl.Push(v);
  return tl;
}

TEST(ShareSession, ConnectMirrorsTheSharedSlotUntilEndRemotes) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // directory.
  const auto home = std::filesystem::path(::testing::TempDir()) / ("plus_share_session_" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / "Kestrodyn");
  kestrodyn::testing::StepClock clock;
  hardware::testing::TestRoms roms;
  ConsoleCapture quiet;
  apple2helpers::SetClock(clock);
  files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string(), .clock = &clock}));
  settings::Offline.store(true);
  {
    // The inner block ends the memory map and the interpreters before the clock and the file layer
    // they were set up with are replaced.
    auto mm = memory::NewMemoryMap();
    auto producer = core::NewProducer(mm.get(), core::kBootText, &clock);
    // The requested address is ignored and port 0 used, which lets the system pick a free port.
    // The test therefore asks the server for its real port and does not rely on 8581.
    mm->SetShareServerFactory([](const std::string&) -> std::unique_ptr<memory::ShareServer> {
      return fastserv::NewServer("127.0.0.1:0", SystemClock());
    });
    ASSERT_OK(mm->Share(1, std::make_shared<NoSnapshots>(), 8581));
    const int port = static_cast<fastserv::Server*>(mm->SlotShare(1)->Server())->BoundPort();
    auto viewer = producer->GetInterpreters()[2];
    ASSERT_TRUE(viewer);

    // This machine: its own token, no request to the service.
    PlusConnect connect;
    connect.SetEntity(viewer.get());
    ASSERT_FALSE(connect.FunctionExecute(Values({types::NewToken(types::TokenType::STRING, "127.0.0.1"),
                                                 types::NewToken(types::TokenType::NUMBER, std::to_string(port))})));
    // No slot was given, and the answer is 2, the viewer's own slot.
    EXPECT_EQ(connect.GetStack()->RPeek()->Content, "2");
    ASSERT_TRUE(viewer->IsRemote());
    mm->WriteInterpreterMemory(1, 0x400, 0xC1);
    // The byte travels over a socket, so it is polled for. The silent read looks at slot 2 without
    // acting as a program's access.
    EXPECT_TRUE(WaitUntil([&] { return mm->ReadInterpreterMemorySilent(2, 0x400) == 0xC1; }));

    PlusEndRemotes end;
    end.SetEntity(viewer.get());
    ASSERT_OK(end.FunctionExecute(Values({})));
    EXPECT_EQ(end.GetStack()->RPeek()->Content, "1");
    // The command has answered 1 but the session is still up, because it merely asks for the end.
    EXPECT_TRUE(viewer->IsRemote()) << "the producer's own task ends it";
    // The producer has not run until now, which is why the check before this could still see the
    // session.
    std::jthread turns([&] { producer->Run(); });
    EXPECT_TRUE(WaitUntil([&] { return !viewer->IsRemote(); }));
    producer->StopRun();
    // Run must have returned before the share is stopped and the producer destroyed, as its thread
    // uses both.
    turns.join();
    mm->SlotShare(1)->Stop();
    // The producer was given a plain pointer to the memory map, so it goes first.
    producer.reset();
  }
  // These settings are process-wide. The layer and the clock setting refer to the local clock and
  // must be replaced before it goes out of scope.
  settings::Offline.store(false);
  (void)api::NetworkInit(api::Options{});
  files::SetLayer(nullptr);
  apple2helpers::SetClock(SystemClock());
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace kestrodyn::plus
