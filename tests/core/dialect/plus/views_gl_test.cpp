// The feedback editor's Shift+Insert over the system clipboard of an X display: the text goes in at the cursor
// and nothing waits in the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/clock.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/memory/key_codes.h"
#include "frontend/clipboard_reader.h"
#include "frontend/slot_clipboard.h"
#include "support/assert_ok.h"
#include "views_fixture.h"

namespace kestrodyn::plus {
namespace {

using testing::ViewsTest;

TEST_F(ViewsTest, ShiftInsertPastesTheSystemClipboardAtTheCursor) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed: the clipboard is not tried";
  frontend::ToolClipboardReader reader(SystemClock());
  frontend::InstallSlotClipboard(&reader);
  ASSERT_OK(apple2helpers::WriteClipboard("PRINT 1\nNEW"));
  Typed("<");
  Key(memory::key::ShiftInsert);
  Typed(">");
  Key(memory::key::CtrlShift('O'));
  EXPECT_TRUE(RunView("@system.feedback{}"));
  frontend::InstallSlotClipboard(nullptr);
  ASSERT_EQ(svc.Reports().size(), 1u);
  EXPECT_EQ(Kept(0).Body, "<PRINT 1\r\nNEW>");
  EXPECT_TRUE(ent->GetBuffer().Runes.empty()) << "nothing waits at the prompt to be run";
}

}  // namespace
}  // namespace kestrodyn::plus
