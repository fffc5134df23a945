/*
 * Checks how printed characters are carried out: as text on the screen, as control codes, as DOS
 * commands, or as data for an output file. RealPut handles one character and PutStr a whole
 * string, and both keep state in the host between characters, such as a pending colour byte or a
 * half-read command. The fixture puts a recording DOSFiles in place of the real one, so file
 * output and the transcript can be compared. The line input tests at the end feed keys through the
 * clock's sleep hook while GetCRTLine waits.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "core/hardware/apple2helpers/dos_files.h"
#include "utils/utf8.h"
#include "slot_host.h"

namespace kestrodyn::apple2helpers {
namespace {

using testing::HelperTest;
using testing::SlotHost;

class RecordingFiles final : public DOSFiles {
 public:
  bool DOSPRINT(const std::string& path, const std::string& file, std::span<const uint8_t> bytes) override {
    // The name "gone" stands for a file that is no longer open: refusing the write makes the
    // caller fall back to the screen.
    if (file == "gone") return false;
    // Writes are appended under "path|file", so output that arrives one character at a time adds
    // up to one string.
    written[path + "|" + file].append(bytes.begin(), bytes.end());
    return true;
  }
  void DOSCLOSE(const std::string&, const std::string&) override {}
  bool DribbleActive() override { return dribbling; }
  void DOSDRIBBLEDATA(std::span<const uint8_t> bytes) override { transcript.append(bytes.begin(), bytes.end()); }
  std::map<std::string, std::string> written;
  std::string transcript;
  bool dribbling = false;
};

struct RealPutTest : HelperTest {
  RealPutTest() {
    SetDOSFiles(files);
    TEXT80(ent());
  }
  // The file handler is set for the helpers as a whole, not for one host, so it has to be taken
  // out again after each test.
  ~RealPutTest() override { SetDOSFiles(nullptr); }
  // Goes through RealPut for each character, without the runs that PutStr makes.
  void Print(std::u32string_view s) {
    for (char32_t c : s) RealPut(ent(), c);
  }
  // The characters of row y from the text layer's words.
  std::string Row(int y) {
    std::string row;
    types::TextBuffer& t = text();
    for (int x = 0; x < 80; x += t.FontW()) {
      auto r = t.RuneAt(x, y);
      row += r.Ok() ? static_cast<char>(*r & 0x7F) : ' ';
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  std::shared_ptr<RecordingFiles> files = std::make_shared<RecordingFiles>();
};

TEST_F(RealPutTest, PrintedTextReadsBackFromTheLayer) {
  Gotoxy(ent(), 0, 0);
  PutStr(ent(), "HELLO\r\nWORLD");
  EXPECT_EQ(Row(0), "HELLO");
  // 13 then 10 is one new line: the 10 after a 13 is skipped.
  EXPECT_EQ(Row(text().FontH()), "WORLD");
  EXPECT_EQ(GetRealCursorPos(ent()), std::pair(5, text().FontH()));
  EXPECT_EQ(ent().lastChar, U'D');
}

TEST_F(RealPutTest, ColourCodes) {
  // Code 6 takes the next character as a colour by its low four bits: '#' is $23, which gives 3.
  Print(U"\x06#");
  EXPECT_EQ(text().FGColor, 3u);
  EXPECT_EQ(ent().lastChar, 6u) << "the colour byte is not remembered";
  EXPECT_EQ(GetRealCursorPos(ent()).first, 0) << "nor printed";
  // The low byte selects the target and value: $05 is foreground 5, $1A background 10 and $23
  // shade 3. $28 lies beyond the shades and is printed like a character.
  Print(U"\xE105\xE11A\xE123");
  EXPECT_EQ(text().FGColor, 5u);
  EXPECT_EQ(text().BGColor, 10u);
  EXPECT_EQ(text().Shade, 3u);
  Print(U"\xE128");
  EXPECT_EQ(GetRealCursorPos(ent()).first, 1) << "no entry: printed";
}

TEST_F(RealPutTest, DosCommandReachesTheInnermostDialect) {
  auto child = std::make_shared<SlotHost>(mm.get(), 0);
  auto grandchild = std::make_shared<SlotHost>(mm.get(), 0);
  child->child = grandchild;
  ent().child = child;
  // The literal is split after \x04 because B is a hex digit and would be read as part of the
  // escape. The CR inside the command is dropped, and only the line feed ends it.
  Print(U"\x04" U"BLO\rAD\n");
  EXPECT_EQ(grandchild->dialect->commands, std::vector<std::string>{"BLOAD"});
  EXPECT_TRUE(ent().dialect->commands.empty());
  EXPECT_FALSE(ent().dosCommand);
  EXPECT_EQ(ent().dosBuffer, "");
  // An empty command runs nothing.
  Print(U"\x04\n");
  EXPECT_EQ(grandchild->dialect->commands.size(), 1u);
  // An error goes to the dialect's report unless the program traps it.
  grandchild->dialect->result = Error("FILE NOT FOUND");
  Print(U"\x04RUN X\n");
  EXPECT_EQ(grandchild->dialect->reported, std::vector<std::string>{"FILE NOT FOUND"});
  grandchild->trapsErrors = true;
  // With errors trapped the failure stays with the program, so the count of reports remains at
  // one.
  Print(U"\x04RUN Y\n");
  EXPECT_EQ(grandchild->dialect->reported.size(), 1u);
}

TEST_F(RealPutTest, DosCommandWithoutLineEndStopsGrowing) {
  RealPut(ent(), 4);
  // 'é' takes two bytes in UTF-8. Counting decoded characters shows that the limit is 4096
  // characters, not bytes.
  for (int i = 0; i < 10000; i++) RealPut(ent(), U'é');
  EXPECT_EQ(utils::DecodeUTF8(ent().dosBuffer).size(), 4096u);
}

TEST_F(RealPutTest, IgnoreSpecialPrintsCtrlD) {
  ent().ignoreSpecial = true;
  RealPut(ent(), 4);
  EXPECT_FALSE(ent().dosCommand);
  EXPECT_EQ(ent().lastChar, 1058u);
  EXPECT_EQ(GetRealCursorPos(ent()).first, 1);
}

TEST_F(RealPutTest, OutputChannelGoesToTheDosFile) {
  ent().outChannel = "/local/games/SCORES";
  Gotoxy(ent(), 0, 0);
  // The channel splits at its last slash into "local/games" and "SCORES", without the leading
  // slash. A tab is written as a comma, and the last character stays 0 because nothing went to the
  // screen.
  Print(U"A\tB\r");
  EXPECT_EQ(files->written["local/games|SCORES"], "A,B\r");
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(ent().lastChar, 0u);
  // Ctrl-D still starts a command.
  Print(U"\x04" U"CLOSE\n");
  EXPECT_EQ(ent().dialect->commands, std::vector<std::string>{"CLOSE"});

  // What the system tells the user reaches the screen past the channel.
  {
    // The channel is bypassed as long as this object lives, so the inner block decides when it
    // takes effect again.
    const ScreenOnly screen;
    Print(U"ERR");
  }
  EXPECT_EQ(Row(0), "ERR");
  EXPECT_EQ(ent().outChannel, "/local/games/SCORES");
  // A file no longer open gives the output back to the screen.
  ent().outChannel = "/local/games/gone";
  Print(U"X");
  EXPECT_EQ(Row(0), "ERRX");
  EXPECT_EQ(ent().outChannel, "");
}

TEST_F(RealPutTest, TranscriptCopiesScreenOutput) {
  files->dribbling = true;
  Print(U"OK\r");
  EXPECT_EQ(files->transcript, "OK\r");
}

TEST_F(RealPutTest, BreakSpeedsUp) {
  // Ctrl-C is second in the buffer, so the search must look past the first key. It changes the
  // speed only when the program may be broken.
  ent().buffer.Runes = U"x\x03";
  RealPut(ent(), 'A');
  EXPECT_EQ(ent().speed, 0);
  ent().breakable = true;
  RealPut(ent(), 'A');
  EXPECT_EQ(ent().speed, 255);
}

TEST_F(RealPutTest, BellWaitsOnTheClock) {
  const int64_t start = clock.now;
  Print(U"\a");
  EXPECT_EQ(clock.now - start, 100'000'000);
}

TEST_F(RealPutTest, ControlCodesMoveAndClear) {
  Gotoxy(ent(), 0, 0);
  PutStr(ent(), "ABC");
  // Backspace moves from column 3 to 1 without erasing. $1C steps right to 2, and clearing from
  // there removes just the C.
  Print(U"\b\b");
  EXPECT_EQ(GetRealCursorPos(ent()).first, 1);
  Print(U"\x1C");
  EXPECT_EQ(GetRealCursorPos(ent()).first, 2);
  Print(U"\x1A");  // clear to the end of the line
  EXPECT_EQ(Row(0), "AB");
  Print(U"\x0F");
  EXPECT_EQ(text().Attribute, types::AttrInverse);
  Print(U"\x0E");
  EXPECT_EQ(text().Attribute, types::AttrNormal);
  Print(U"\x11");
  EXPECT_EQ(text().Font, 5u);
  EXPECT_EQ(Row(0), "");
}

// PutStr hands runs of printable characters to the screen at once: whatever RealPut would do besides for each
// of them still happens.
TEST_F(RealPutTest, RunsOfTextGoWhereEachCharacterWould) {
  // The defaults are mostly those of plain output, so a case names what differs. After code 6 the
  // 'L' ($4C) is taken as colour 12 and the row reads "IST 10". In the command case the last
  // character stays 4, as the command's text isn't remembered.
  struct Case {
    const char* name;
    std::function<void(SlotHost&)> before;
    std::string row = "", transcript = "", written = "";
    uint64_t colour = 15;
    std::vector<std::string> commands = {};
    int64_t speed = 0;
    char32_t last = U'\n';
  } cases[] = {
      {.name = "plain", .before = [](SlotHost&) {}, .row = "LIST 10"},
      {.name = "a colour byte first", .before = [](SlotHost& e) { RealPut(e, 6); }, .row = "IST 10", .colour = 12},
      {.name = "a DOS command", .before = [](SlotHost& e) { RealPut(e, 4); }, .commands = {"LIST 10"}, .last = 4},
      {.name = "an output channel", .before = [](SlotHost& e) { e.outChannel = "/local/OUT"; }, .written = "LIST 10\n",
       .last = 0},
      {.name = "a transcript", .before = [this](SlotHost&) { files->dribbling = true; }, .row = "LIST 10",
       .transcript = "LIST 10\n"},
      {.name = "a break pending", .before = [](SlotHost& e) {
         e.breakable = true;
         e.buffer.Runes = U"\x03";
       }, .row = "LIST 10", .speed = 255},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one host, so whatever an earlier one left behind is reset before the next is
    // set up.
    ent().outChannel = "";
    ent().breakable = false;
    ent().buffer.Runes.clear();
    ent().speed = 0;
    ent().dialect->commands.clear();
    ent().lastChar = 0;
    files->written.clear();
    files->transcript.clear();
    files->dribbling = false;
    Clearscreen(ent());
    text().FGColor = 15;
    k.before(ent());
    PutStr(ent(), "LIST 10\n");
    EXPECT_EQ(Row(0), k.row);
    EXPECT_EQ(files->transcript, k.transcript);
    // Indexing the map adds an empty entry if nothing was written, which compares equal to the
    // default.
    EXPECT_EQ(files->written["local|OUT"], k.written);
    EXPECT_EQ(text().FGColor, k.colour);
    EXPECT_EQ(ent().dialect->commands, k.commands);
    EXPECT_EQ(ent().speed, k.speed);
    EXPECT_EQ(ent().lastChar, k.last);
  }
}

TEST_F(RealPutTest, TextGoesOnAfterADosCommandThatChangesIt) {
  std::string text = "\x04" "CATALOG\nAFTER THE COMMAND RAN";
  // The command frees the text's storage, as a program it runs may free a string.
  ent().dialect->onCommand = [&] {
    // Growing to 4096 characters moves the string to new storage and frees the old, so PutStr must
    // not go on reading through its argument once the command has run.
    text.assign(4096, 'x');
    text.clear();
    text.shrink_to_fit();
  };
  Gotoxy(ent(), 0, 0);
  PutStr(ent(), text);
  EXPECT_EQ(ent().dialect->commands, std::vector<std::string>{"CATALOG"});
  EXPECT_EQ(Row(0), "AFTER THE COMMAND RAN");
}

// Types the keys one per sleep, as the keyboard does while the line waits.
struct LineInputTest : RealPutTest {
  void Type(std::u32string keys) {
    pending.assign(keys.begin(), keys.end());
    clock.onSleep = [this] {
      // Bit 7 of $C000 is set while a key waits, so the next one is typed only after the last was
      // taken.
      if (!pending.empty() && (ent().Peek(0xC000) & 0x80) == 0) {
        mm->KeyBufferAdd(0, pending.front());
        pending.pop_front();
      }
    };
  }
  std::deque<char32_t> pending;
};

TEST_F(LineInputTest, UpperOnlyDialectRaisesLetters) {
  Type(U"hEllo\r");
  const std::string line = GetCRTLine(ent());
  // Letters come back raised and with bit 7 set: 'h' becomes 'H', $48 + $80 = $C8.
  EXPECT_EQ(utils::DecodeUTF8(line), (std::u32string{0xC8, 0xC5, 0xCC, 0xCC, 0xCF}));
  EXPECT_GT(ent().posts, 0);
}

TEST_F(LineInputTest, OtherDialectsExchangeCase) {
  ent().dialect->upperOnly = false;
  Type(U"aB\r");
  // 'a' becomes 'A' with bit 7, $C1, and 'B' becomes 'b' with bit 7, $E2.
  EXPECT_EQ(utils::DecodeUTF8(GetCRTLine(ent())), (std::u32string{0xC1, 0xE2}));
}

TEST_F(LineInputTest, BackspaceDropsTheLastCharacter) {
  Type(U"AB\bC\r");
  EXPECT_EQ(utils::DecodeUTF8(GetCRTLine(ent())), (std::u32string{0xC1, 0xC3}));
}

TEST_F(LineInputTest, RestartEndsTheWait) {
  Type(U"AB");
  int sleeps = 0;
  auto typing = clock.onSleep;
  clock.onSleep = [&] {
    typing();
    // No CR is typed, so only the restart flag can end the wait. Fifty sleeps leave room for both
    // keys to be read first, and the line so far is returned.
    if (++sleeps == 50) mm->IntSetSlotRestart(0, true);
  };
  EXPECT_EQ(utils::DecodeUTF8(GetCRTLine(ent())), (std::u32string{0xC1, 0xC2}));
  mm->IntSetSlotRestart(0, false);
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
