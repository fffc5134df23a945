// The line editor in a slot: echo and entry of lines, the transcript, pastes, colour keys, wrapping, the drawing
// of keys at the end, completion hints on the screen, word stops and the service log line.
#include "core/interpreter/line_editor.h"

#include <gtest/gtest.h>

#include "api/client.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/hardware/apple2helpers/dos_files.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/packed_char.h"
#include "core/types/text_buffer.h"
#include "interpreter/fixture.h"
#include "support/fake_service.h"
#include "support/wait_until.h"

namespace kestrodyn::interpreter::testing {
namespace {

using runestring::RuneString;

// The test dialect with the screen of the machine helpers, completions set by the test, and entered lines kept.
class EditorDialect final : public TestDialect {
 public:
  bool IsUpperOnly() override { return upperOnly; }
  int64_t GetColumns(interfaces::Interpretable& e) override { return apple2helpers::GetColumns(e); }
  int64_t GetRows(interfaces::Interpretable& e) override { return apple2helpers::GetRows(e); }
  std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t> GetRealWindow(
      interfaces::Interpretable& e) override {
    return apple2helpers::GetRealWindow(e);
  }
  std::pair<int64_t, int64_t> GetRealCursorPos(interfaces::Interpretable& e) override {
    return apple2helpers::GetRealCursorPos(e);
  }
  void SetRealCursorPos(interfaces::Interpretable& e, int64_t x, int64_t y) override {
    apple2helpers::SetRealCursorPos(e, static_cast<int>(x), static_cast<int>(y));
  }
  void ClearToBottom(interfaces::Interpretable& e) override { apple2helpers::ClearToBottom(e); }
  void PutStr(interfaces::Interpretable& e, const std::string& s) override { apple2helpers::PutStr(e, s); }
  void RealPut(interfaces::Interpretable& e, char32_t c) override { apple2helpers::RealPut(e, c); }
  std::pair<int64_t, types::TokenListPtr> GetCompletions(interfaces::Interpretable&, const RuneString& line,
                                                         int64_t) override {
    asked++;
    auto list = std::make_shared<types::TokenList>();
    for (const auto& c : candidates) list->Push(types::NewToken(types::TokenType::KEYWORD, c));
    return {line.Length() >= 1 && !candidates.empty() ? prefix : 0, list};
  }
  Error Parse(interfaces::Interpretable&, const std::string& text) override {
    parsed.push_back(text);
    return {};
  }
  bool upperOnly = false;
  std::vector<std::string> candidates, parsed;
  int64_t prefix = 0;
  int asked = 0;
};

class LineEditorTest : public InterpreterFixture {
 protected:
  LineEditorTest() {
    i = Make(0, editor);
    apple2helpers::TEXT40(*i);
    i->SetPrompt("]");
  }
  ~LineEditorTest() override { apple2helpers::SetClipboardReader(nullptr); }
  // Each key through the slot's one-key buffer, one editor call per key.
  void Keys(const std::u32string& keys) {
    for (char32_t k : keys) {
      mm->KeyBufferAdd(0, k);
      i->Interactive();
    }
  }
  std::string Line() { return i->GetBuffer().String(); }
  // Row y of the text screen, trailing blanks cut.
  std::string Row(int y) {
    types::TextBuffer& t = *i->GetHUDLayerByID("TEXT").first->Control;
    std::string row;
    for (int x = 0; x < 80; x += t.FontW()) {
      auto r = t.RuneAt(x, y);
      const int c = r.Ok() ? (*r & 0x7F) : 32;
      row += c >= 32 && c < 127 ? static_cast<char>(c) : ' ';
    }
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  int CursorRow() { return apple2helpers::GetRealCursorPos(*i).second; }
  std::string PromptRow() { return Row(CursorRow()); }

  std::shared_ptr<EditorDialect> editor = std::make_shared<EditorDialect>();
  std::shared_ptr<Interpreter> i;
};

TEST_F(LineEditorTest, TypedLineIsEchoedParsedAndRemembered) {
  i->Interactive();  // the prompt; no key yet
  EXPECT_EQ(PromptRow(), "]");
  Keys(U"PRINT 1");
  EXPECT_EQ(PromptRow(), "]PRINT 1");
  Keys(U"\r");
  EXPECT_EQ(editor->parsed, std::vector<std::string>{"PRINT 1"});
  EXPECT_EQ(Line(), "");
  EXPECT_TRUE(i->NeedsPrompt());
  EXPECT_EQ(i->BackHistory(RuneString{}).String(), "PRINT 1");

  // Return on an empty line: a new prompt, nothing parsed or remembered.
  Keys(U"\r\r");
  EXPECT_EQ(editor->parsed.size(), 1u);
  EXPECT_EQ(i->BackHistory(runestring::Cast("X")).String(), "X") << "history holds one line only";
}

// A transcript running while a line is typed: it takes what a program prints, and the entered line once.
class EditorTranscript final : public apple2helpers::DOSFiles {
 public:
  bool DOSPRINT(const std::string&, const std::string&, std::span<const uint8_t>) override { return true; }
  void DOSCLOSE(const std::string&, const std::string&) override {}
  bool DribbleActive() override { return true; }
  void DOSDRIBBLEDATA(std::span<const uint8_t> bytes) override { text.append(bytes.begin(), bytes.end()); }
  std::string text;
};

TEST_F(LineEditorTest, ATranscriptTakesTheEnteredLineOnceNotEachRedraw) {
  auto transcript = std::make_shared<EditorTranscript>();
  apple2helpers::SetDOSFiles(transcript);
  i->Interactive();
  Keys(U"PRX\bINT 1\r");
  i->Interactive();
  Keys(U"\r");
  apple2helpers::PutStr(*i, "1\r\n");
  apple2helpers::SetDOSFiles(nullptr);
  EXPECT_EQ(transcript->text, "]PRINT 1\r\n]\r\n1\r\n");
}

TEST_F(LineEditorTest, PasteEntersLinesAndKeysWaitForIt) {
  i->Interactive();  // the prompt
  apple2helpers::SetClipboardReader([] { return Result<std::string>("A\r\nB\nC\rD"); });
  Keys(U"\U0000E00A");
  mm->KeyBufferAdd(0, 'Z');  // typed during the paste
  for (int n = 0; n < 4; n++) i->Interactive();
  EXPECT_EQ(editor->parsed, (std::vector<std::string>{"A", "B", "C"})) << "CR LF is one end; a lone LF ends a line";
  EXPECT_EQ(Line(), "DZ");

  // A paste past the key buffer's bound: the keys taken are typed (Ctrl-C is ignored), the rest refused, and the
  // editor says how many once the keys taken are in, below the line.
  apple2helpers::SetClipboardReader(
      [] { return Result<std::string>(std::string(memory::MemoryMap::kKeyQueueLength + 100, '\x03')); });
  Keys(U"\U0000E00A");
  for (size_t calls = 0; mm->KeyBufferSize(0) > 0 && calls < memory::MemoryMap::kKeyQueueLength; calls++)
    i->Interactive();
  i->Interactive();  // the message
  i->Interactive();  // the prompt again, with the line
  EXPECT_EQ(PromptRow(), "]DZ");
  const int rowHeight = i->GetHUDLayerByID("TEXT").first->Control->FontH();
  EXPECT_EQ(Row(CursorRow() - rowHeight), "Key buffer full: 84 keys refused") << "past the ring's 16 and the queue";
  EXPECT_EQ(mm->KeyBufferTakeRefused(0), 0u) << "said once";
}

// Typed keys waiting in the buffer all go in one call, but a line's end leaves the next line's keys for the
// next call.
TEST_F(LineEditorTest, WaitingKeysGoInOneCallUpToTheLineEnd) {
  i->Interactive();  // the prompt
  for (char32_t k : std::u32string(U"PRINT 1\rPRINT 2\r")) mm->KeyBufferAdd(0, k);
  i->Interactive();
  EXPECT_EQ(editor->parsed, std::vector<std::string>{"PRINT 1"});
  EXPECT_EQ(mm->KeyBufferSize(0), 8u);
  i->Interactive();
  EXPECT_EQ(editor->parsed, (std::vector<std::string>{"PRINT 1", "PRINT 2"}));
}

// The colour meta keys' codes set the colour of the line and of what follows, and never enter the line.
TEST_F(LineEditorTest, ColourKeysColourTheLineAndStayOutOfIt) {
  i->Interactive();  // the prompt
  types::TextBuffer& t = *i->GetHUDLayerByID("TEXT").first->Control;
  Keys(U"PRINT 1");
  Keys(U"\U0000E10C\U0000E112");  // foreground 12, background 2
  EXPECT_EQ(Line(), "PRINT 1");
  EXPECT_EQ(t.FGColor, 12u);
  EXPECT_EQ(t.BGColor, 2u);
  const auto [x, y] = apple2helpers::GetRealCursorPos(*i);
  const types::PackedChar last = types::decodePackedCharLegacy(t.GetValueXY(x - t.FontW(), y));
  EXPECT_EQ(last.Foreground, 12u) << "the line is drawn again in the new colours";
  EXPECT_EQ(last.Background, 2u);
  Keys(U"\r");
  EXPECT_EQ(editor->parsed, std::vector<std::string>{"PRINT 1"});
}

TEST_F(LineEditorTest, LongLineWrapsAndTheCursorFollows) {
  // Every rune takes a cell, those above code 2047 as well.
  const std::u32string lines[] = {std::u32string(45, U'Q'), U"A\u20ACB",
                                  std::u32string(41, U'\u3042') + U"Z"};
  for (const std::u32string& line : lines) {
    i->Interactive();  // the prompt
    const auto [px, py] = apple2helpers::GetRealCursorPos(*i);
    Keys(line);
    auto [sx, sy, ex, ey, cw, ch] = apple2helpers::GetRealWindow(*i);
    const int w = ex - sx + 1;
    const int x = px + static_cast<int>(line.size()) * cw - sx;
    EXPECT_EQ(apple2helpers::GetRealCursorPos(*i), std::make_pair(sx + x % w, py + ch * (x / w)))
        << line.size() << " runes";
    if (line.size() > 40) {
      Keys(U"\U0000E002");  // Up inside a long line: one row up
      EXPECT_EQ(i->GetInsertPos(), static_cast<int64_t>(line.size()) - 40);
    }
    Keys(U"\r");
  }
}

// A key typed at the end of the line draws only what changed; the screen must be word for word what a whole
// redraw gives. A second slot types the same keys and forgets what it drew after each one, so it redraws the line.
TEST_F(LineEditorTest, KeysAtTheEndDrawWhatAWholeRedrawDraws) {
  auto other = std::make_shared<EditorDialect>();
  auto j = Make(1, other);
  apple2helpers::TEXT40(*j);
  j->SetPrompt("]");
  const auto words = [](Interpreter& e) {
    types::TextBuffer& t = *e.GetHUDLayerByID("TEXT").first->Control;
    std::vector<uint64_t> out;
    for (int n = 0; n < t.Size; n++) out.push_back(t.Data.Read(n));
    return out;
  };
  struct Step {
    std::u32string keys;
    std::vector<std::string> candidates;
    int64_t prefix;
  };
  // Hints that grow, shrink, wrap onto the next row and go; a colour key; a backspace; lines that reach the
  // bottom of the screen and scroll it, one longer than the screen; a line entered and a new prompt.
  const std::vector<Step> steps = {
      {U"10 PR", {"PRINT"}, 2},
      {U"I", {"PRINTER.SETTINGS.LONG.NAME.THAT.WRAPS.ONTO.THE.NEXT.ROW"}, 3},
      {U"N", {"PRINT"}, 4},
      {U" X", {}, 0},
      {U"\U0000E102AB", {}, 0},
      {U"\b\bCD", {"CDEF"}, 1},
      {U"\u20AC\u3042", {"\u3042\u3042"}, 0},
      {std::u32string(150, U'Z'), {}, 0},
      {U"\r", {}, 0},
      {std::u32string(1100, U'Y'), {"YYYYYYYYYYYY"}, 1},
      {U"\r", {}, 0},
  };
  i->Interactive();
  j->Interactive();
  ASSERT_EQ(words(*i), words(*j));
  int key = 0;
  for (const Step& step : steps) {
    editor->candidates = other->candidates = step.candidates;
    editor->prefix = other->prefix = step.prefix;
    for (char32_t k : step.keys) {
      mm->KeyBufferAdd(0, k);
      i->Interactive();
      mm->KeyBufferAdd(1, k);
      j->Interactive();
      if (k == U'\r') {
        i->Interactive();
        j->Interactive();
      }
      j->SetBuffer(j->GetBuffer());
      ASSERT_EQ(words(*i), words(*j)) << "after key " << key << " of " << step.keys.size() << " in a step";
      ASSERT_EQ(apple2helpers::GetRealCursorPos(*i), apple2helpers::GetRealCursorPos(*j));
      key++;
    }
  }
}

TEST_F(LineEditorTest, CompletionHintAndAcceptance) {
  editor->candidates = {"PRINT"};
  editor->prefix = 2;
  Keys(U"pr");
  EXPECT_EQ(PromptRow(), "]print") << "the hint in lower case after a lower-case letter";
  EXPECT_EQ(Line(), "pr");
  Keys(U"\t");
  EXPECT_EQ(Line(), "print");
  EXPECT_EQ(i->GetInsertPos(), 5);
  EXPECT_EQ(i->GetCompletionList().Size(), 0);

  // A prefix beyond the candidate leaves no hint rather than reading past it.
  Keys(U"\r");
  editor->prefix = 40;
  Keys(U"P");
  Keys(U"\t");
  EXPECT_EQ(Line(), "P");
}

TEST(LineEditorWords, Stops) {
  const RuneString t = runestring::Cast("PRINT A B");
  struct Case {
    int from, left, right;
  };
  for (const Case& c : {Case{9, 8, 9}, Case{8, 6, 9}, Case{6, 0, 8}, Case{0, 0, 6}}) {
    EXPECT_EQ(wordToLeft(t, c.from), c.left) << c.from;
    EXPECT_EQ(wordToRight(t, c.from), c.right) << c.from;
  }
  EXPECT_TRUE(getStops(runestring::Cast(" A")).empty()) << "a leading blank is no stop";
}

TEST(LineEditorLog, PasswordsAreReplaced) {
  struct Case {
    const char* in;
    const char* want;
  };
  for (const Case& c : {
           Case{"@auth.login{\"bob\",\"secret\"}", "@auth.login{***}"},
           Case{"AUTH.REGISTER {a,b,c}", "AUTH.REGISTER {***}"},
           Case{"10 @user.changepassword{old,new} : PRINT 1", "10 @user.changepassword{***} : PRINT 1"},
           Case{"auth.login{unclosed", "auth.login{***}"},
           Case{"PRINT \"auth.login\"", "PRINT \"auth.login\""},
       })
    EXPECT_EQ(LoggableLine(c.in), c.want) << c.in;
}

TEST_F(LineEditorTest, EnteredLineReachesTheServiceLog) {
  kestrodyn::testing::FakeService svc([](const linkweave::LinkWeaveBundle&) {
    return std::vector<linkweave::LinkWeaveBundle>{};
  });
  const bool dontlog = settings::DONTLOG.load();
  settings::DONTLOG.store(false);
  ASSERT_FALSE(api::NetworkInit(svc.ClientOptions()));
  Keys(U"@auth.login{bob,pw}\r");
  EXPECT_TRUE(kestrodyn::testing::WaitUntil([&] { return svc.Count() >= 1; }));
  bool seen = false;
  for (const auto& f : svc.Got())
    if (f.ID == "UKL") {
      EXPECT_EQ(f.PayloadText(), "@auth.login{***}");
      seen = true;
    }
  EXPECT_TRUE(seen);
  (void)api::NetworkInit(api::Options{});
  settings::DONTLOG.store(dontlog);
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
