/*
 * Parses OGDL text into a node graph, reads values back by dotted path, and applies the video
 * settings found there to one slot of a memory map. The graph tests cover how nesting, groups,
 * quotes and limits shape the tree; the Presentation tests build on them with the integer and
 * vector readers and then Apply. A failed parse has to leave an empty graph, which the last test
 * relies on to show that a bad document changes nothing. Map() is shared state, so the Apply test
 * sets its slots to known modes before it checks them.
 */
#include "presentation/presentation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/console.h"
#include "core/interfaces/interpretable_stub.h"
#include "core/memory/memory_map.h"
#include "support/assert_ok.h"
#include "support/verbose.h"

namespace kestrodyn::presentation {
namespace {

TEST(OgdlGraph, ValuesByPath) {
  // Words on one line chain downwards, each the child of the one before, while commas make
  // siblings. The value of a path is the text of the first child of the node it reaches, so
  // "init.video" gives "hgrmode".
  const char* doc =
      "# display settings\n"
      "init\n"
      "  video\n"
      "    hgrmode 1\n"
      "    dhgrmode 2   # a comment after words\n"
      "    tintmode 3\n"
      "  camera pos (1.5, -2, 3e2) name \"a (b), c\"\n"
      "other x, y z\n"
      "    deep\r\n"
      "'single q' 'it''s'\n";
  OgdlGraph g;
  ASSERT_OK(g.Parse(doc));
  // The defaults suit a path that is found. A row with found set to false also checks that the
  // value comes back empty.
  struct Case {
    const char* path;
    const char* want = "";
    bool found = true;
  };
  // An index picks among the children of the node, counted from 0. "init.video.hgrmode.1" reaches
  // a node that exists but has no child, so it counts as not found. The empty path stays at the
  // root, whose first child is "init". In 'it''s' the second quote ends the word, so "it" and "s"
  // become two nodes.
  const Case cases[] = {
      {.path = "init.video.hgrmode", .want = "1"},
      {.path = "init.video.dhgrmode", .want = "2"},
      {.path = "init.video.tintmode", .want = "3"},
      {.path = "init.video", .want = "hgrmode"},
      {.path = "init", .want = "video"},
      {.path = "init.camera.pos", .want = "1.5"},
      {.path = "init.camera.pos[1]", .want = "-2"},
      {.path = "init.camera.pos[2]", .want = "3e2"},
      {.path = "init.camera.pos[3]", .want = "name"},  // after ")" the chain goes on from the group's owner
      {.path = "init.camera.pos[4]", .found = false},
      {.path = "init.camera.pos[x]", .found = false},
      {.path = "init.camera.pos[1", .found = false},
      {.path = "init.camera.pos[]", .found = false},
      {.path = "init.camera.pos.name", .want = "a (b), c"},
      {.path = "other", .want = "x"},
      {.path = "y", .want = "z"},
      {.path = "y.z", .want = "deep"},  // a deeper line hangs below the last node of the line above
      {.path = "single q", .want = "it"},
      {.path = "init.audio", .found = false},
      {.path = "init.video.hgrmode.1", .found = false},
      {.path = "", .want = "init"},
  };
  for (const Case& c : cases) {
    const auto [v, found] = g.Value(c.path);
    EXPECT_EQ(found, c.found) << c.path;
    EXPECT_EQ(v, c.want) << c.path;
  }
  // Tabs count as one column each.
  OgdlGraph tabs;
  // The line with d starts at column 2, deeper than c at column 1, so d hangs below 2, the last
  // node of that line.
  ASSERT_OK(tabs.Parse("a\n\tb 1\n\tc 2\n\t\td\n"));
  EXPECT_EQ(tabs.String(), "a (b 1, c 2 d)");

  // The printed form must parse back to the same graph. The node counts are compared too, since
  // two different trees might print alike.
  OgdlGraph back;
  ASSERT_OK(back.Parse(g.String()));
  EXPECT_EQ(back.String(), g.String());
  EXPECT_EQ(back.Size(), g.Size());
}

TEST(OgdlGraph, HostileDocumentsFailClearlyAndLeaveNothing) {
  struct Case {
    std::string doc;
    std::string err;
  };
  const std::vector<Case> cases = {
      {.doc = "a\nb (c\n", .err = "presentation: line 2: unclosed '('"},
      {.doc = "a b)\n", .err = "presentation: line 1: unbalanced ')'"},
      {.doc = "a \"b\n", .err = "presentation: line 1: unterminated quote"},
      {.doc = std::string(OgdlGraph::kMaxBytes + 1, 'a'), .err = "presentation: document larger than 1048576 bytes"},
      {.doc = [] {
         std::string s;
         // 65 words on one line form a chain 65 levels deep, one more than allowed.
         for (int i = 0; i < 65; ++i) s += "n ";
         return s;
       }(),
       .err = "presentation: nested deeper than 64"},
      {.doc = [] {
         std::string s;
         // The same depth built by indentation: line i is indented by i spaces, so each line sits
         // one level below the last. The line added after the loop, with 64 spaces, is the 65th
         // level.
         for (int i = 0; i < 64; ++i) s += std::string(static_cast<size_t>(i), ' ') + "n\n";
         return s + std::string(64, ' ') + "n\n";
       }(),
       .err = "presentation: nested deeper than 64"},
      {.doc = [] {
         std::string s = "a (";
         // The loop runs kMaxNodes + 1 times, so the siblings alone exceed the limit, without
         // counting "a".
         for (size_t i = 0; i <= OgdlGraph::kMaxNodes; ++i) s += "b,";
         return s + ")";
       }(),
       .err = "presentation: more than 100000 nodes"},
  };
  for (const Case& c : cases) {
    OgdlGraph g;
    // A good document goes in first, so that the empty graph checked below proves that the failed
    // parse also dropped the earlier content. Before it, "left" had the value "over".
    ASSERT_OK(g.Parse("left over"));
    const Error err = g.Parse(c.doc);
    // One of the documents is over a megabyte long, so a failure message quotes just its start.
    EXPECT_EQ(err.Text(), c.err) << c.doc.substr(0, 40);
    EXPECT_EQ(g.Size(), 0u);
    EXPECT_EQ(g.Value("left").second, false);
  }
  // The limit is inclusive: a chain of exactly 64 nodes still parses.
  OgdlGraph g;
  std::string deepest;
  for (int i = 0; i < 64; ++i) deepest += "n ";
  EXPECT_OK(g.Parse(deepest));
}

TEST(Presentation, ReadIntAndVec3) {
  Presentation p;
  ASSERT_OK(p.LoadString("v (1, +2, x), i 42, n -7, t text, f 1.5, big 99999999999999999999, p (0.5, 2)\n"));
  struct Case {
    const char* path;
    int64_t want;
    const char* err = "";
  };
  // A failed read gives 0 together with the error, so a caller has to look at the error to tell it
  // from a real 0. The number too large for 64 bits is refused, not cut to the largest value.
  const Case cases[] = {
      {.path = "i", .want = 42},
      {.path = "n", .want = -7},
      {.path = "v[1]", .want = 2},
      {.path = "t", .want = 0, .err = "not an integer: text"},
      {.path = "f", .want = 0, .err = "not an integer: 1.5"},
      {.path = "big", .want = 0, .err = "not an integer: 99999999999999999999"},
      {.path = "missing", .want = 0, .err = "no value at missing"},
  };
  for (const Case& c : cases) {
    const auto [v, err] = p.ReadInt(c.path);
    EXPECT_EQ(v, c.want) << c.path;
    EXPECT_EQ(err.Text(), c.err) << c.path;
  }
  // The components that do parse are kept and the bad one stays 0: "+2" reads as 2 and x leaves
  // the third at 0.
  auto [v, err] = p.ReadVec3("v");
  EXPECT_EQ(v, (std::array<double, 3>{1, 2, 0}));
  EXPECT_EQ(err.Text(), "not a number: x");
  std::tie(v, err) = p.ReadVec3("p");
  EXPECT_EQ(v, (std::array<double, 3>{0.5, 2, 0}));
  EXPECT_EQ(err.Text(), "no value at p[2]");
  // None of the three components exists, yet the error names index 2, so the reader goes on after
  // a missing one and reports the last failure.
  std::tie(v, err) = p.ReadVec3("v2");
  EXPECT_EQ(err.Text(), "no value at v2[2]");
  // The bytes have no terminating zero, so the length must come from the vector.
  ASSERT_OK(p.LoadBytes(std::vector<uint8_t>{'q', ' ', '(', '1', ',', '2', ',', '3', ')'}));
  std::tie(v, err) = p.ReadVec3("q");
  EXPECT_OK(err);
  EXPECT_EQ(v, (std::array<double, 3>{1, 2, 3}));
}

// Built at the first call and kept until the process ends, so what one test writes to a slot is
// still there for the next.
memory::MemoryMap& Map() {
  static std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  return *mm;
}

// Tells Apply where to write: the slot number and the shared map. The rest comes from the stub.
class SlotInterpreter final : public interfaces::testing::InterpretableStub {
 public:
  explicit SlotInterpreter(int slot) : slot_(slot) {}
  int64_t GetMemIndex() override { return slot_; }
  memory::MemoryMap& GetMemoryMap() override { return Map(); }

 private:
  int slot_;
};

TEST(Presentation, ApplyWritesTheVideoSettingsThatReadAsIntegers) {
  using settings::VideoMode;
  using settings::VideoPaletteTint;
  memory::MemoryMap& mm = Map();
  // Both slots start out alike. Slot 3 is the target, and slot 2 shows that nothing spills into a
  // neighbour.
  for (int s : {2, 3}) {
    mm.IntSetHGRRender(s, VideoMode::MonoRaster);
    mm.IntSetDHGRRender(s, VideoMode::MonoVoxels);
    mm.IntSetVideoTint(s, VideoPaletteTint::Amber);
  }
  Presentation p;
  // Covers three outcomes at once: tintmode reads as an integer, hgrmode is a word, and dhgrmode
  // is missing.
  ASSERT_OK(p.LoadString("init\n  video\n    tintmode 2\n    hgrmode text\n"));
  SlotInterpreter ent(3);
  ConsoleCapture out;
  EXPECT_OK(p.Apply("init", ent));
  EXPECT_EQ(out.Output(), "") << "the document and mode lines show with -verbose only";
  {
    // The inner block ends the life of this object before the output is compared. The text below
    // comes from this second Apply alone, as the first printed nothing.
    const kestrodyn::testing::Verbose verbose;
    EXPECT_OK(p.Apply("init", ent));
  }
  // The mode=0 in the two failing lines is what the reader returns with its error. It isn't
  // written: the render modes checked below keep their earlier values.
  EXPECT_EQ(out.Output(),
            "init video (tintmode 2, hgrmode text)\n"
            "mode=0, err=not an integer: text\n"
            "mode=0, err=no value at init.video.dhgrmode\n"
            "mode=2, err=<nil>\n");
  EXPECT_EQ(mm.IntGetVideoTint(3), VideoPaletteTint::Green);
  EXPECT_EQ(mm.IntGetHGRRender(3), VideoMode::MonoRaster);
  EXPECT_EQ(mm.IntGetDHGRRender(3), VideoMode::MonoVoxels);
  EXPECT_EQ(mm.IntGetVideoTint(2), VideoPaletteTint::Amber);

  // Here tintmode 0 was really read, so it is written and gives FullColour, unlike the 0 that
  // comes with an error.
  ASSERT_OK(p.LoadString("init video (hgrmode 1, dhgrmode 4, tintmode 0)"));
  EXPECT_OK(p.Apply("init", ent));
  EXPECT_EQ(mm.IntGetHGRRender(3), VideoMode::ColorVoxels);
  EXPECT_EQ(mm.IntGetDHGRRender(3), VideoMode::MonoVoxels);
  EXPECT_EQ(mm.IntGetVideoTint(3), VideoPaletteTint::FullColour);
  EXPECT_EQ(mm.IntGetHGRRender(2), VideoMode::MonoRaster);

  // A document that failed to load applies nothing.
  mm.IntSetVideoTint(3, VideoPaletteTint::Amber);
  EXPECT_TRUE(p.LoadString("init video (tintmode 1").Text().size() > 0);
  // Apply gives no error for an empty graph, and the tint stays Amber instead of taking the 1 from
  // the broken text.
  EXPECT_OK(p.Apply("init", ent));
  EXPECT_EQ(mm.IntGetVideoTint(3), VideoPaletteTint::Amber);
}

}  // namespace
}  // namespace kestrodyn::presentation
