// The views' scope guard: the state it takes, and every way out giving it back (a Panic unwinding included).
#include "core/editor/view_guard.h"

#include <gtest/gtest.h>

#include "base/panic.h"
#include "editor_fixture.h"

namespace kestrodyn::editor::testing {
namespace {

class ViewGuardTest : public EditorFixture {
 protected:
  bool TextActive() { return apple2helpers::GETHUD(*ent, "TEXT")->GetActive(); }
  bool MoniActive() { return apple2helpers::GETHUD(*ent, "MONI")->GetActive(); }
};

// The three want flags are the state expected while the guard is held. They default to true, as
// all three options take effect by default, so a row names only what it switches off.
struct ViewGuardCase {
  const char* name;
  ViewGuardOptions options{};
  bool wantMeta = true, wantMoni = true, wantIgnore = true;
};

TEST_F(ViewGuardTest, TakesWhatItsOptionsNameAndGivesItBackOnEveryWayOut) {
  const ViewGuardCase cases[] = {
      {.name = "all"},
      {.name = "meta keys left on", .options = {.metaOff = false}, .wantMeta = false},
      {.name = "text layer kept", .options = {.monitor = false}, .wantMoni = false},
      {.name = "special kept", .options = {.ignoreSpecial = false}, .wantIgnore = false},
  };
  enum class Out { kReturn, kRelease, kPanic };
  for (const ViewGuardCase& c : cases) {
    // The options run against every way out, because the destructor, an explicit Release and stack
    // unwinding must all leave the same state behind.
    for (Out out : {Out::kReturn, Out::kRelease, Out::kPanic}) {
      SCOPED_TRACE(::testing::Message() << c.name << " way out " << static_cast<int>(out));
      settings::DisableMetaMode = false;
      try {
        ViewGuard guard(*ent, c.options);
        EXPECT_EQ(settings::DisableMetaMode.load(), c.wantMeta);
        EXPECT_EQ(MoniActive(), c.wantMoni);
        // The two layers are exchanged, not stacked: TEXT is active exactly when MONI is not.
        EXPECT_EQ(TextActive(), !c.wantMoni);
        EXPECT_EQ(ent->IsIgnoreSpecial(), c.wantIgnore);
        if (out == Out::kRelease) {
          guard.Release();
          EXPECT_FALSE(guard.Held());
          EXPECT_FALSE(settings::DisableMetaMode.load());
          // A second Release must do nothing, and so must the destructor that runs after it.
          guard.Release();
        }
        // The throw happens inside the guard's scope, so its destructor has already run when the
        // handler below is entered.
        if (out == Out::kPanic) throw Panic("inside the view");
      } catch (const Panic&) {
        EXPECT_EQ(out, Out::kPanic);
      }
      // These checks sit outside the try block, so they run after all three ways out.
      EXPECT_FALSE(settings::DisableMetaMode.load());
      EXPECT_TRUE(TextActive());
      EXPECT_FALSE(MoniActive());
      EXPECT_FALSE(ent->IsIgnoreSpecial());
    }
  }
}

TEST_F(ViewGuardTest, ClearsMetaModeWhateverItHeldBefore) {
  // The flag starts out true and still ends false: the guard clears it and does not put the
  // earlier value back.
  settings::DisableMetaMode = true;
  { ViewGuard guard(*ent, {}); }
  EXPECT_FALSE(settings::DisableMetaMode.load());
  // A guard that never set it leaves it alone.
  settings::DisableMetaMode = true;
  { ViewGuard guard(*ent, {.metaOff = false}); }
  EXPECT_TRUE(settings::DisableMetaMode.load());
}

}  // namespace
}  // namespace kestrodyn::editor::testing
