/*
 * Checks saved machine states in two stages. The text tests build a FreezeState by hand, write it
 * with SaveToBytes, read it back with LoadFromBytes and feed the reader malformed documents. The
 * ApplyTest cases capture a live interpreter with NewFreezeState, change the machine and call
 * Apply to put the state back. Both stages hold to one rule: a state that is refused leaves its
 * target as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hardware/apple2helpers/cpu.h"
#include "core/interpreter/dialect_registry.h"
#include "core/settings/settings.h"
#include "core/types/workspace.h"
#include "freeze/freeze_state.h"
#include "interpreter/fixture.h"
#include "mos6502/core6502.h"
#include "support/assert_ok.h"
#include "utils/gzip.h"
#include "support/temp_folder.h"

namespace kestrodyn::freeze {
namespace {

using interpreter::testing::InterpreterFixture;

// States are compared through their written form, so a difference shows only in what SaveToBytes
// writes.
std::string Text(const FreezeState& st) {
  const auto b = st.SaveToBytes();
  return {b.begin(), b.end()};
}

types::TokenPtr Tok(types::TokenType t, const std::string& s) { return types::NewToken(t, s); }

// A state with most optional parts filled in, built afresh on every call so that a test may change
// its copy, including what hangs off shared pointers.
FreezeState RichState() {
  FreezeState st;
  st.Created = 1'700'000'000'123'456'700;
  st.OMode = true;
  st.OState.PC = std::make_shared<types::CodeRef>(types::CodeRef{10, 1, 2, 3});
  types::TokenList stmt;
  stmt.Push(Tok(types::TokenType::KEYWORD, "PRINT"));
  auto list = Tok(types::TokenType::LIST, "");
  list->List = std::make_shared<types::TokenList>();
  // The colon, the quotes and the accented letter would each break a writer that did not quote or
  // encode its text.
  list->List->Push(Tok(types::TokenType::STRING, "a: \"quoted\" é"));
  list->Hidden = true;
  stmt.Push(list);
  types::Line line;
  line.Push(types::Statement(stmt));
  // Lines go in out of order, 10 before 5, and must still come back under their own numbers.
  st.OState.Alg.Put(10, line);
  st.OState.Alg.Put(5, line);
  st.OState.CallStack = std::make_shared<interfaces::CallStack>();
  auto frame = std::make_shared<interfaces::StackEntry>();
  frame->PC = std::make_shared<types::CodeRef>(types::CodeRef{20, 0, 0, 0});
  frame->LoopVariable = "I";
  frame->LoopStep = 0.5f;
  frame->Registers = std::make_shared<types::BRegisters>();
  frame->Registers->IREG[3] = 7;
  // A loop part way through its first of many copies.
  frame->CreatedTokens = std::make_shared<types::PendingCommands>();
  auto loop = std::make_shared<types::TokenList>();
  for (const char* w : {"FD", "10", "RT", "90"}) loop->Push(Tok(types::TokenType::KEYWORD, w));
  // The copy count is far too large to unroll, so the loop has to be saved as a list with a
  // position. The Take below moves that position to 1 and leaves the count alone, since the first
  // copy is not finished.
  frame->CreatedTokens->PushFront(loop, 1'000'000'000'000);
  (void)frame->CreatedTokens->Take();
  st.OState.CallStack->Push(frame);
  st.OState.State = 3;
  st.OState.Dialect = "test";
  st.OState.Workspace = std::make_shared<types::Workspace>();
  st.OState.Workspace->Procedures.push_back(
      {.Name = "Greet", .Inputs = {":who"}, .Lines = {"PRINT \"HELLO :who", "END"}, .Buried = true});
  st.OState.Workspace->Procedures.push_back({.Name = "half", .Lines = {"OUTPUT :n / 2", "END"}, .Reporter = true});
  st.OState.Workspace->Names = std::make_shared<types::TokenMap>();
  // This is the same token object that sits in the program above. It is written out in both
  // places, because the reader accepts no aliases.
  st.OState.Workspace->Names->Content[":x"] = list;
  st.OState.Workspace->Turtle = std::make_shared<types::WorkspaceTurtle>(types::WorkspaceTurtle{
      .Track = {{types::TurtleCmdSetPenColor, 0, 23}, {types::TurtleCmdForward, 0.1f, 0}, {types::TurtleCmdRight, 90, 0}},
      .Position = {5.25, -6, 0.1},
      .BoundsMode = types::TurtleBoundsMode::Fence});
  st.Profile = "apple2.yaml";
  st.CPU = {1, 2, 3, 0x1F0, 0x30, 0x300, 0};
  // These bytes are not a gzip stream. The text form carries them as they are; only Apply unpacks
  // them.
  st.ZMem = {0, 255, 7};
  st.Disk0 = "/boot/disk.dsk";
  st.Blobs["x"] = {1, 2};
  return st;
}

TEST(TextForm, RoundTripsAndReadsLeniently) {
  for (const FreezeState& st : {FreezeState{}, RichState()}) {
    FreezeState back;
    ASSERT_OK(back.LoadFromBytes(st.SaveToBytes()));
    // Comparing texts also shows that writing is stable: a state read back writes the same bytes
    // again.
    EXPECT_EQ(Text(back), Text(st));
  }
  const std::string text = Text(RichState());
  // Fields left at zero are written too, not skipped.
  EXPECT_NE(text.find("speed: 0"), std::string::npos);
  EXPECT_NE(text.find("created: "), std::string::npos);

  // Unknown keys are ignored; absent ones keep the empty state's values.
  FreezeState partial;
  const std::string yaml = "profile: p.yaml\nfuture: [1, 2]\ncpu: {a: 9}\n";
  ASSERT_OK(partial.LoadFromBytes({yaml.begin(), yaml.end()}));
  EXPECT_EQ(partial.Profile, "p.yaml");
  EXPECT_EQ(partial.CPU.A, 9);
  EXPECT_EQ(partial.CPU.PC, 0);

  // Malformed documents fail and leave the record as it was.
  for (const std::string bad : {"- just a list", "zmem: [1, 300]", "cpu: {a: x}", "created: yesterday",
                                "ostate: {alg: {c: {10: 5}}}", "{unclosed", "ostate: {workspace: [1]}",
                                "ostate: {workspace: {procedures: [{name: ''}]}}",
                                "ostate: {workspace: {procedures: [{name: a, lines: [[1]]}]}}",
                                "ostate: {workspace: {turtle: {track: [[4, .inf, 0]]}}}",
                                "ostate: {workspace: {turtle: {track: [[99, 1, 0]]}}}",
                                "ostate: {workspace: {turtle: {track: [[4, 1]]}}}",
                                "ostate: {workspace: {turtle: {position: [0, .nan, 0]}}}",
                                "ostate: {workspace: {turtle: {bounds: 3}}}"}) {
    // Loading over a full state rather than an empty one makes a half-applied document visible.
    // The bad values include 300, too large for a byte, a track entry with two numbers instead of
    // three, and infinite or NaN coordinates.
    FreezeState st = RichState();
    EXPECT_TRUE(st.LoadFromBytes({bad.begin(), bad.end()})) << bad;
    EXPECT_EQ(Text(st), Text(RichState())) << bad;
  }
}

// Anchors, each list naming the one before ten times: the last stands for 10^levels tokens.
std::string AliasBomb(int levels, const std::string& where) {
  // The single token at the bottom. With levels = 2, t1 names it ten times and t2 names t1 ten
  // times, which makes 100 tokens from three short lines.
  std::string doc = "t0: &t0 {content: x, type: 1}\n";
  for (int i = 1; i <= levels; i++) {
    const std::string before = "*t" + std::to_string(i - 1);
    std::string items;
    for (int k = 0; k < 10; k++) items += (k ? ", " : "") + before;
    doc += "t" + std::to_string(i) + ": &t" + std::to_string(i) + " {type: 24, list: {content: [" + items + "]}}\n";
  }
  const std::string top = "*t" + std::to_string(levels);
  // The first "@" in `where` gives way to the alias of the top list. There must be one: without
  // it, find returns npos and `where` would be added twice.
  return doc + where.substr(0, where.find('@')) + top + where.substr(where.find('@') + 1) + "\n";
}

TEST(TextForm, AliasesAreRefused) {
  // No state is written with an alias: each is refused where it stands, before a node is built for what it
  // names, so what a document asks for is bounded by its own size. These expand to 10^5 tokens at most, which
  // the reader would build in a moment if it took them.
  const std::vector<std::string> docs = {
      AliasBomb(5, "ostate: {dalg: {c: {10: [{tokenlist: {content: [@]}}]}}}"),
      AliasBomb(5, "ostate: {callstack: {content: [{datamap: {content: {\":x\": @}}}]}}"),
      AliasBomb(4, "ostate: {callstack: {content: [{registers: {treg: [@, @, @]}}]}}"),
      "bytes: &b [31, 139, 8]\nzmem: *b\n",
      "p: &p apple2.yaml\nprofile: *p\n",
      "k: &k profile\n*k : apple2.yaml\n",
  };
  for (const std::string& doc : docs) {
    FreezeState st = RichState();
    const Error err = st.LoadFromBytes({doc.begin(), doc.end()});
    // The message is checked, not just the failure, so that a document refused for some other
    // reason does not pass as a refused alias. The last three documents put the alias in a byte
    // list, a plain value and a key.
    EXPECT_TRUE(err.Text().starts_with("save state: an alias at line ")) << doc << "\n" << err.Text();
    EXPECT_EQ(Text(st), Text(RichState()));
  }
  // An anchor alone names nothing more, and "*" inside a text is no alias.
  const std::string fine = "profile: &p \"a*b.yaml\"\nostate: {dialect: '*'}\n";
  FreezeState st;
  ASSERT_OK(st.LoadFromBytes({fine.begin(), fine.end()}));
  EXPECT_EQ(st.Profile, "a*b.yaml");
  EXPECT_EQ(st.OState.Dialect, "*");
}

TEST(TextForm, WorkspaceComesBackAsWritten) {
  FreezeState back;
  ASSERT_OK(back.LoadFromBytes(RichState().SaveToBytes()));
  ASSERT_TRUE(back.OState.Workspace);
  const types::Workspace& ws = *back.OState.Workspace;
  ASSERT_EQ(ws.Procedures.size(), 2u);
  EXPECT_EQ(ws.Procedures[0].Name, "Greet");
  EXPECT_EQ(ws.Procedures[0].Inputs, std::vector<std::string>{":who"});
  EXPECT_EQ(ws.Procedures[0].Lines, (std::vector<std::string>{"PRINT \"HELLO :who", "END"}));
  EXPECT_TRUE(ws.Procedures[0].Buried && !ws.Procedures[0].Reporter);
  EXPECT_TRUE(ws.Procedures[1].Reporter && !ws.Procedures[1].Buried);
  ASSERT_TRUE(ws.Names && ws.Names->Get(":x"));
  // The flag set on the token in RichState has to survive inside the names as well.
  EXPECT_TRUE(ws.Names->Get(":x")->Hidden);
  ASSERT_TRUE(ws.Turtle);
  ASSERT_EQ(ws.Turtle->Track.size(), 3u);
  EXPECT_EQ(ws.Turtle->Track[1].FValue, 0.1f) << "a float's every digit";
  EXPECT_EQ(ws.Turtle->Position, (std::array<double, 3>{5.25, -6, 0.1}));
  EXPECT_EQ(ws.Turtle->BoundsMode, types::TurtleBoundsMode::Fence);
  // A state of a language that keeps everything in memory, and one written before workspaces, have none.
  for (const std::string doc : {"ostate: {dialect: fp, workspace: ~}", "ostate: {dialect: logo}"}) {
    // `back` still holds the full workspace from the load above, so finding none afterwards shows
    // that a load replaces the old contents instead of merging into them.
    ASSERT_OK(back.LoadFromBytes({doc.begin(), doc.end()})) << doc;
    EXPECT_FALSE(back.OState.Workspace) << doc;
  }
}

TEST(TextForm, PendingCommandsOfAFrame) {
  FreezeState back;
  ASSERT_OK(back.LoadFromBytes(RichState().SaveToBytes()));
  const auto& pending = back.OState.CallStack->Content.at(0)->CreatedTokens;
  ASSERT_TRUE(pending);
  std::vector<std::pair<size_t, int64_t>> segs;
  pending->ForEach([&](const types::PendingCommands::Segment& s) { segs.emplace_back(s.at, s.left); });
  // One segment, standing at its second token, with the count untouched by the one Take.
  EXPECT_EQ(segs, (std::vector<std::pair<size_t, int64_t>>{{1, 1'000'000'000'000}}));

  // An older state's plain list is one copy; a segment past its list's end is refused.
  const std::string old = "ostate: {callstack: {content: [{createdtokens: {content: [{content: HOME, type: 6}]}}]}}";
  ASSERT_OK(back.LoadFromBytes({old.begin(), old.end()}));
  EXPECT_EQ(back.OState.CallStack->Content.at(0)->CreatedTokens->Segments(), 1u);
  // Position 5 lies beyond a list of one token.
  const std::string bad =
      "ostate: {callstack: {content: [{pending: [{list: {content: [{content: HOME, type: 6}]}, at: 5, left: 1}]}]}}";
  EXPECT_TRUE(back.LoadFromBytes({bad.begin(), bad.end()}));
}

// Times are nanoseconds since the Unix epoch in an int64_t, and the round trip must keep even a
// last digit of 1.
TEST(TextForm, CreatedTimes) {
  for (int64_t t : {int64_t{0}, int64_t{1'700'000'000'000'000'000}, int64_t{1'700'000'000'120'000'000},
                    int64_t{1'700'000'000'000'000'001}}) {
    const std::string s = FormatCreated(t);
    auto back = ParseCreated(s);
    ASSERT_OK(back) << s;
    EXPECT_EQ(*back, t) << s;
  }
  // 22:13:20.5 at +01:00 is 21:13:20.5 UTC, one hour before second 1,700,000,000. That gives
  // 1,699,996,400 seconds plus 500,000,000 nanoseconds.
  EXPECT_EQ(*ParseCreated("2023-11-14T22:13:20.5+01:00"), 1'699'996'400'500'000'000);
  EXPECT_NE(FormatCreated(1'700'000'000'120'000'000).find(".12"), std::string::npos);
  // Refused are a missing time or zone, month 13, ten fraction digits where nanoseconds have nine,
  // and trailing text. The years 1011 and 9999 are well formed but do not fit: an int64_t of
  // nanoseconds reaches only from 1677 to 2262.
  for (const char* bad : {"", "2023-11-14", "2023-11-14T22:13:20", "2023-13-14T22:13:20Z",
                          "2023-11-14T22:13:20.1234567890Z", "2023-11-14T22:13:20Zjunk",
                          "1011-11-14T22:13:20Z", "9999-01-01T00:00:00Z"})
    EXPECT_FALSE(ParseCreated(bad).Ok()) << bad;
}

// Gives each test a live interpreter in slot 0 and a dialect registered as "test", the name that
// saved states use to find it again.
class ApplyTest : public InterpreterFixture {
 protected:
  void SetUp() override {
    interpreter::RegisterDialect("test", [this] { return dialect; });
    ent = Make(0);
    ASSERT_TRUE(ent);
  }
  void TearDown() override {
    // The registered function captures this fixture, so it must be gone from the registry before
    // the fixture is destroyed.
    interpreter::RegisterDialect("test", nullptr);
    // The boot volume setting is global and would otherwise carry over into the next test.
    settings::PureBootVolume[0].Set("");
  }
  uint64_t Word(int off) { return mm->ReadInterpreterMemorySilent(0, off); }
  void Put(int off, uint64_t v) { mm->WriteInterpreterMemorySilent(0, off, v); }

  std::shared_ptr<interpreter::Interpreter> ent;
};

TEST_F(ApplyTest, SavedSlotComesBack) {
  Put(0x2000, 0x42);
  auto& cpu = apple2helpers::GetCPU(*ent);
  cpu.A = 0x11;
  cpu.PC = 0x1234;
  // With the CPU halted, the capture records the interpreter's side: OMode is set and the dialect
  // is named. The next test leaves the CPU running and gets neither.
  cpu.Halted = true;
  types::Algorithm code;
  code.Put(10, types::Line{});
  ent->SetCode(code);
  settings::PureBootVolume[0].Set("/boot/a.dsk");

  auto st = NewFreezeState(*ent, false, &clock);
  ASSERT_OK(st);
  EXPECT_TRUE(st->OMode);
  EXPECT_EQ(st->OState.Dialect, "test");
  EXPECT_EQ(st->Disk0, "/boot/a.dsk");
  EXPECT_EQ(st->Created, clock.now);
  // Capturing must not leave the interpreter paused.
  EXPECT_FALSE(ent->IsWaitingForWorld());
  auto raw = utils::UnGZIPBytes(st->ZMem);
  ASSERT_OK(raw);
  // The unpacked image has exactly this size; Apply refuses a shorter or longer one.
  EXPECT_EQ(raw->size(), kImageBytes);

  const kestrodyn::testing::TempFolder tmp("freeze");
  const std::string path = tmp.String() + "/kestrodyn1.frz";
  ASSERT_OK(st->SaveToFile(path));
  // Memory, register A, the program and the boot volume are cleared here, so the values found
  // after Apply can only have come from the file.
  Put(0x2000, 0);
  cpu.A = 0;
  ent->SetCode(types::Algorithm{});
  settings::PureBootVolume[0].Set("");

  FreezeState back = NewEmptyState();
  ASSERT_OK(back.LoadFromFile(path));
  ent->StopTheWorld();  // paused before: stays paused
  ASSERT_OK(back.Apply(*ent));
  EXPECT_TRUE(ent->IsWaitingForWorld());
  EXPECT_EQ(Word(0x2000), 0x42u);
  EXPECT_EQ(apple2helpers::GetCPU(*ent).A, 0x11);
  EXPECT_EQ(apple2helpers::GetCPU(*ent).PC, 0x1234);
  EXPECT_TRUE(ent->GetCode().ContainsKey(10));
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "/boot/a.dsk");
}

TEST_F(ApplyTest, MachineCodeStateWithoutMemoryLeavesTheProgram) {
  apple2helpers::GetCPU(*ent).Halted = false;
  // Passing true leaves the memory image out, so ZMem stays empty.
  auto st = NewFreezeState(*ent, true, &clock);
  ASSERT_OK(st);
  EXPECT_TRUE(st->SkipRAM);
  EXPECT_TRUE(st->ZMem.empty());
  EXPECT_FALSE(st->OMode);
  EXPECT_TRUE(st->OState.Dialect.empty());
  // Changed after the capture. Apply has no image to restore, so this value must still be there,
  // and so must the program, because OMode is off.
  Put(0x2000, 0x77);
  types::Algorithm code;
  code.Put(30, types::Line{});
  ent->SetCode(code);
  ASSERT_OK(st->Apply(*ent));
  EXPECT_EQ(Word(0x2000), 0x77u);
  EXPECT_TRUE(ent->GetCode().ContainsKey(30));
  EXPECT_FALSE(apple2helpers::GetCPU(*ent).Halted);
}

TEST_F(ApplyTest, NothingChangesWhenTheStateIsBad) {
  auto good = NewFreezeState(*ent, false, &clock);
  ASSERT_OK(good);
  // One byte too many, to test the exact limit. The other image has 16 bytes, far too few.
  std::vector<uint8_t> big(kImageBytes + 1, 0);
  const std::vector<uint8_t> shortImage(16, 0);
  struct Case {
    const char* name;
    std::function<void(FreezeState&)> spoil;
    Origin origin = Origin::Local;
  };
  const std::vector<Case> cases = {
      {"not gzip", [](FreezeState& s) { s.ZMem = {1, 2, 3}; }},
      {"short image", [&](FreezeState& s) { s.ZMem = utils::GZIPBytes(shortImage); }},
      {"image too large", [&](FreezeState& s) { s.ZMem = utils::GZIPBytes(big); }},
      {"unknown profile", [](FreezeState& s) { s.Profile = "nosuch.yaml"; }},
      {"unknown dialect", [](FreezeState& s) { s.OMode = true, s.OState.Dialect = "klingon"; }},
      {"host disk", [](FreezeState& s) { s.Disk0 = "local:/etc/passwd"; }},
      {"disk outside", [](FreezeState& s) { s.Disk1 = "/boot/../../x.dsk"; }},
  };
  for (const auto& c : cases) {
    // Every case starts from a copy of a good state with one thing spoiled, so the refusal has a
    // single cause.
    FreezeState st = *good;
    c.spoil(st);
    // The state holds 0x99 for register A and the machine holds 0x55 in memory. Seeing 0x55 kept
    // and 0x99 absent shows that the refusal came without a partial restore, even when the bad
    // part is a disk name and the image is fine.
    st.CPU.A = 0x99;
    Put(0x2000, 0x55);
    EXPECT_TRUE(st.Apply(*ent, c.origin)) << c.name;
    EXPECT_EQ(Word(0x2000), 0x55u) << c.name;
    EXPECT_NE(apple2helpers::GetCPU(*ent).A, 0x99) << c.name;
    // A refused state must not leave the machine paused either.
    EXPECT_FALSE(ent->IsWaitingForWorld()) << c.name;
  }
}

TEST_F(ApplyTest, FrameDialectComesBackByName) {
  FreezeState st = RichState();
  // The frame holds a pointer, which cannot be saved. The file carries the dialect's short name,
  // and loading looks it up in the registry that SetUp filled, before any Apply.
  st.OState.CallStack->Content[0]->CurrentDialect = dialect;
  FreezeState back;
  ASSERT_OK(back.LoadFromBytes(st.SaveToBytes()));
  const auto& frame = back.OState.CallStack->Content.at(0);
  ASSERT_TRUE(frame->CurrentDialect);
  EXPECT_EQ(frame->CurrentDialect->GetShortName(), "test");
  EXPECT_EQ(frame->LoopVariable, "I");
  ASSERT_TRUE(frame->Registers);
  EXPECT_EQ(frame->Registers->IREG[3], 7);
}

TEST_F(ApplyTest, PeerSnapshotNeverNamesTheBootDisks) {
  auto st = NewFreezeState(*ent, true, &clock);
  ASSERT_OK(st);
  st->Disk0 = "local:/etc/passwd";
  settings::PureBootVolume[0].Set("/mine.dsk");
  // The same disk name makes Apply fail for a local state. From a remote origin the state is
  // accepted, but its disk names are ignored and this machine's own setting stays.
  ASSERT_OK(st->Apply(*ent, Origin::Remote));
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "/mine.dsk");
}

}  // namespace
}  // namespace kestrodyn::freeze
