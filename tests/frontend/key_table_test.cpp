/*
 * Checks the key table that SetupKeymapper builds, in two ways. The first test parses expected
 * rows from short text lines and compares them with the table position by position, so a moved row
 * fails as well as a changed one; it then looks for rows that answer the same key event with
 * different codes. The second test sends single key events through a window that carries the table
 * and looks at what the key handler gets, which also shows the result when no row matches.
 */
#include "frontend/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory/key_codes.h"
#include "vantor/window.h"

namespace kestrodyn::frontend {
namespace {

using vantor::KeyState;

// The window system's key values, by the names the rows below use.
const std::map<std::string, int>& Keys() {
  // Built once, on the first call. The names hold no blanks because Parse splits a row at white
  // space, hence Space for the space bar.
  static const std::map<std::string, int> keys = [] {
    std::map<std::string, int> k = {
        {"Space", 32},   {"'", 39},          {",", 44},         {"-", 45},         {".", 46},        {"/", 47},
        {";", 59},       {"=", 61},          {"[", 91},         {"\\", 92},        {"]", 93},        {"`", 96},
        {"Escape", 256}, {"Enter", 257},     {"Tab", 258},      {"Backspace", 259}, {"Insert", 260}, {"Delete", 261},
        {"Right", 262},  {"Left", 263},      {"Down", 264},     {"Up", 265},       {"PageUp", 266},  {"PageDown", 267},
        {"Home", 268},   {"End", 269},       {"CapsLock", 280}, {"KPDecimal", 330}, {"KPDivide", 331},
        {"KPMultiply", 332}, {"KPSubtract", 333}, {"KPAdd", 334}, {"KPEnter", 335}, {"KPEqual", 336},
        {"LeftAlt", 342}, {"RightAlt", 346},
    };
    for (int d = 0; d <= 9; ++d) k[std::to_string(d)] = '0' + d;
    for (char c = 'A'; c <= 'Z'; ++c) k[std::string(1, c)] = c;
    for (int f = 1; f <= 25; ++f) k["F" + std::to_string(f)] = 289 + f;
    for (int d = 0; d <= 9; ++d) k["KP" + std::to_string(d)] = 320 + d;
    return k;
  }();
  return keys;
}

// One row as text: "mods key actions code", mods "-" or letters S, C, A; actions P, R, L
// (release); code in hex. "S+C Enter P E090".
KeyState Parse(const std::string& text) {
  std::istringstream in(text);
  std::string mods, key, acts, code;
  in >> mods >> key >> acts >> code;
  KeyState r;
  // The letters build a bit set: S is 1, C is 2, A is 4, so CA gives 6. Any other letter adds 0,
  // which is how "-" comes to mean no modifier.
  for (char m : mods) r.Modifier |= m == 'S' ? 1 : m == 'C' ? 2 : m == 'A' ? 4 : 0;
  // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns a
  // value. The test goes on after an unknown name, so the next line falls back to -1 instead of
  // letting at() throw.
  EXPECT_TRUE(Keys().count(key)) << text;
  r.Key = Keys().count(key) ? Keys().at(key) : -1;
  for (char a : acts) r.States.push_back(a == 'P' ? 1 : a == 'R' ? 2 : 0);
  r.Mapping = static_cast<int32_t>(std::stol(code, nullptr, 16));
  return r;
}

std::string Hex(int v) {
  std::ostringstream o;
  o << std::hex << std::uppercase << v;
  return o.str();
}

// Turns a row into one line of text, so that a failed comparison prints both rows readably. The
// actions are sorted on a copy: rows with 2, 0 and 0, 2 print alike, so their order inside a row
// is no difference.
std::string Show(const KeyState& r) {
  std::vector<int> s(r.States.begin(), r.States.end());
  std::sort(s.begin(), s.end());
  std::ostringstream o;
  o << "key " << r.Key << " mod " << r.Modifier << " actions";
  for (int a : s) o << ' ' << a;
  o << " code 0x" << Hex(r.Mapping);
  return o.str();
}

// Lists the rows in the order the table must hold them, since the test compares by index. Some key
// events appear in more than one row, such as a repeated Control+C; that is allowed as long as the
// codes agree. A new row has to go in at its exact place, and the count of 367 in the test has to
// follow.
std::vector<std::string> ExpectedRows() {
  std::vector<std::string> rows = {
      // The toolkit's default rows.
      "- Enter RL D", "- Tab RL 9", "- Backspace RL 8", "- Escape RL 1B", "C C RL 3",
      // The first single rows.
      "SC Enter P E090", "SC Space PR E08F", "SC = P E309", "SC - P E30A", "SC [ PL E08D", "SC ] PL E08E",
      "SC Backspace PR E08B", "C Backspace PR E091", "SC ` PR E068", "C Space PR E01E", "C 1 PR E030", "C 2 PR E031",
      "C 3 PR E032", "C 4 PR E033", "C 5 PR E034", "C 6 PR E035", "C 7 PR E036", "C 8 PR E037", "S Up PR E004",
      "S Down PR E005", "- Tab PR 9", "S Left PR E05B", "S Right PR E05C", "C [ P E311", "C ] P E312", "- F2 PR E022",
      "- F5 PR E025", "- F6 PR E026", "- F3 PR E023", "- F7 PR E027", "- F8 PR E028", "- F9 PR E029",
      "A F PR E300", "A T PR E301", "CA Space PR E200", "- Down PR E003", "- Up PR E002", "- Left PR E000",
      "- Right PR E001", "- PageDown PR E005", "- PageUp PR E004", "- Home PR E007", "- End PR E006",
      "S Insert PR E00A", "- Insert PR E008", "- Delete PR E009", "S Escape PR E303", "C F1 P E311", "C F2 P E312"};
  // Formats a computed code as hex because Parse reads the last field in base 16; a decimal 65
  // would come back as 0x65.
  auto add = [&](const std::string& mods, const std::string& key, const std::string& acts, int code) {
    rows.push_back(mods + " " + key + " " + acts + " " + Hex(code));
  };
  // The offset is added to the character code, not to the letter's position: with all three
  // modifiers A is 0x400 + 0x41 = 0x441, and with Control+Alt it is 0x461. The two rows of a
  // letter stand side by side, so splitting the loop would change the order.
  for (char l = 'A'; l <= 'Z'; ++l) {
    add("SCA", std::string(1, l), "PR", 0x400 + l);
    add("CA", std::string(1, l), "PR", 0x420 + l);
  }
  for (int d = 0; d <= 9; ++d) add("CA", std::to_string(d), "PR", 0x430 + d);
  for (int d = 0; d <= 9; ++d) add("-", "KP" + std::to_string(d), "PR", 48 + d);
  for (const char* r : {"- KPEnter PR D", "- KPAdd PR 2B", "- KPSubtract PR 2D", "- KPMultiply PR 2A",
                        "- KPDivide PR 2F", "- KPDecimal PR 2E", "- KPEqual PR 3D"})
    rows.push_back(r);
  // Five runs of 26 letters. Control gives 1 to 26, no modifier 65 to 90 and Shift 97 to 122, so
  // the unshifted key is the capital. The Control run is listed twice because the table is
  // expected to hold it twice, with the same codes.
  for (const auto& [mods, first] : std::vector<std::pair<std::string, int>>{
           {"C", 1}, {"-", 65}, {"S", 97}, {"C", 1}, {"SC", memory::key::CtrlShift('A')}})
    for (int l = 0; l < 26; ++l) add(mods, std::string(1, static_cast<char>('A' + l)), "PR", first + l);
  for (const char* r : {
           "- CapsLock P E016",
           "S 1 PR 21", "S 2 PR 40", "S 3 PR 23", "S 4 PR 24", "S 5 PR 25", "S 6 PR 5E", "S 7 PR 26",
           "S 8 PR 2A", "S 9 PR 28", "S 0 PR 29", "S ` PR 7E", "S . PR 3E", "S , PR 3C", "S / PR 3F",
           "S ; PR 3A", "S ' PR 22", "S [ PR 7B", "S ] PR 7D", "S \\ PR 7C", "S - PR 5F", "S = PR 2B",
           "A Left PR E010", "A Right PR E011", "A Up PR E01A", "A Down PR E01B", "A Home PR E01C",
           "SA Left PR E012", "SA Right PR E013", "SA Up PR E018", "SA Down PR E019", "CA End P E302",
           "- Escape PR 1B", "- Enter PR D", "A Enter P E01D", "- Backspace PR 8", "S Backspace PR 8",
           "CA Left P E304", "CA Right P E305", "CA Up P E306", "CA Down P E307", "CA PageUp P E303",
           "CA [ PR 45B", "CA ] PR 45D", "CA \\ PR 45C", "CA ` PR 460", "CA - PR 42D", "CA = PR 43D",
           "CA ; PR 43B", "CA ' PR 427", "CA / PR 42F", "CA , PR 42C", "CA . PR 42E",
           "SCA 1 PR 421", "SCA 2 PR 440", "SCA 3 PR 423", "SCA 4 PR 424", "SCA 5 PR 425", "SCA 6 PR 45E",
           "SCA 7 PR 426", "SCA 8 PR 42A", "SCA 9 PR 428", "SCA 0 PR 429",
           "SCA [ PR 47B", "SCA ] PR 47D", "SCA \\ PR 47C", "SCA ` PR 47E", "SCA - PR 45F", "SCA = PR 42B",
           "SCA ; PR 43A", "SCA ' PR 422", "SCA / PR 43F", "SCA , PR 43C", "SCA . PR 43E"})
    rows.push_back(r);
  for (int d = 1; d <= 8; ++d) add("C", std::to_string(d), "P", memory::key::ControlDigit - 1 + d);
  // Runs to 10 so that the 0 key comes last: 10 % 10 is 0, and its code is SelectSlot + 9.
  for (int d = 1; d <= 10; ++d) add("SC", std::to_string(d % 10), "P", memory::key::SelectSlot - 1 + d);
  for (int d = 1; d <= 8; ++d) add("A", std::to_string(d), "P", memory::key::AltDigit - 1 + d);
  for (const char* r : {"A LeftAlt PL E05D", "A RightAlt PL E05E", "- LeftAlt PL E05D", "- RightAlt PL E05E"})
    rows.push_back(r);
  return rows;
}

TEST(KeyTable, EveryRowInBuildingOrder) {
  const vantor::KeyTranslationMap m = SetupKeymapper();
  const std::vector<std::string> want = ExpectedRows();
  // Checks the expected list itself first, so a slip in the rows above shows up as a wrong count.
  // The second ASSERT keeps the loop from reading past the end of m.Rows.
  ASSERT_EQ(want.size(), 367u);
  ASSERT_EQ(m.Rows.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Show(m.Rows[i]), Show(Parse(want[i]))) << "row " << i << ": " << want[i];

  // No key, modifier set and action gives two different codes, so row order changes nothing.
  std::map<std::tuple<int, int, int>, int32_t> seen;
  for (const KeyState& r : m.Rows)
    for (int a : r.States) {
      // emplace keeps the first code seen for a key, modifier and action and reports a later one
      // as not fresh. A duplicate passes if its code is the same: Control+A is listed twice with
      // code 1.
      auto [it, fresh] = seen.emplace(std::tuple{r.Key, r.Modifier, a}, r.Mapping);
      EXPECT_TRUE(fresh || it->second == r.Mapping) << Show(r);
    }
}

// What the key handler receives for one key event through the window's key path.
struct Delivered {
  bool any = false;
  int32_t code = 0;
};

// Builds a new window and table for one event, so no window state carries over between cases. The
// result is returned right after HandleKey, so it counts on the handler having run by then.
Delivered Deliver(int key, int mods, int action = vantor::kPress) {
  auto props = std::make_shared<vantor::WindowProperties>(vantor::NewWindowProperties());
  props->KeyMapper = SetupKeymapper();
  vantor::Window w(props, {});
  Delivered d;
  w.OnKey = [&](vantor::Window&, vantor::Key code, vantor::ModifierKey, vantor::Action) {
    d.any = true;
    d.code = code;
  };
  w.HandleKey(key, 0, action, mods);
  return d;
}

TEST(KeyTable, WhatTheKeyHandlerReceives) {
  struct Case {
    const char* name;
    int key;
    int mods = 0;
    int action = vantor::kPress;
    bool any = true;
    int32_t code = 0;
  };
  // Without a matching row, a key value below 256 that comes with Control, for instance, arrives
  // as it is, so Control+9 gives 57, while one from 256 up gives nothing, as with F4 at 293.
  // Actions count too: Shift+Control+1 has a row for press but none for repeat, so the repeat
  // gives a raw '1', whereas Control+1 has a repeat row. Plain A has a row with code 65 and still
  // delivers nothing by this path.
  const Case cases[] = {
      {.name = "Shift+Tab", .key = 258, .mods = 1, .any = false},
      {.name = "Shift+Enter", .key = 257, .mods = 1, .any = false},
      {.name = "Control+Enter", .key = 257, .mods = 2, .any = false},
      {.name = "Control+Left", .key = 263, .mods = 2, .any = false},
      {.name = "F4", .key = 293, .any = false},
      {.name = "F1 alone", .key = 290, .any = false},
      {.name = "Super+Up", .key = 265, .mods = 8, .any = false},
      {.name = "Control+9 is a plain 9", .key = '9', .mods = 2, .code = '9'},
      {.name = "Control+0 is a plain 0", .key = '0', .mods = 2, .code = '0'},
      {.name = "Control+- is a plain -", .key = '-', .mods = 2, .code = '-'},
      {.name = "Alt+A is 65", .key = 'A', .mods = 4, .code = 65},
      {.name = "Shift+Alt+B raw", .key = 'B', .mods = 5, .code = 66},
      {.name = "Super+A raw", .key = 'A', .mods = 8, .code = 65},
      {.name = "A alone goes the character way", .key = 'A', .any = false},
      {.name = "keypad 7", .key = 327, .code = '7'},
      {.name = "keypad 7 repeat", .key = 327, .action = vantor::kRepeat, .code = '7'},
      {.name = "Page Up", .key = 266, .code = memory::key::PageUp},
      {.name = "Shift+Up", .key = 265, .mods = 1, .code = memory::key::PageUp},
      {.name = "Page Down", .key = 267, .code = memory::key::PageDown},
      {.name = "Shift+Down", .key = 264, .mods = 1, .code = memory::key::PageDown},
      {.name = "Control+[", .key = '[', .mods = 2, .code = memory::key::PaddleTimingUp},
      {.name = "Control+F1", .key = 290, .mods = 2, .code = memory::key::PaddleTimingUp},
      {.name = "Enter", .key = 257, .code = 13},
      {.name = "Enter repeat", .key = 257, .action = vantor::kRepeat, .code = 13},
      {.name = "Tab", .key = 258, .code = 9},
      {.name = "Control+C", .key = 'C', .mods = 2, .code = 3},
      {.name = "Shift+Control+C", .key = 'C', .mods = 3, .code = memory::key::SpecialBreak},
      {.name = "Control+Alt+Shift+2", .key = '2', .mods = 7, .code = 0x440},
      {.name = "Shift+Control+0", .key = '0', .mods = 3, .code = memory::key::SelectSlot + 9},
      {.name = "Control+1 repeat", .key = '1', .mods = 2, .action = vantor::kRepeat, .code = memory::key::ControlDigit},
      {.name = "Shift+Control+1 repeat is raw", .key = '1', .mods = 3, .action = vantor::kRepeat, .code = '1'},
      {.name = "Alt+F", .key = 'F', .mods = 4, .code = memory::key::AltF},
      {.name = "left Alt", .key = 342, .code = memory::key::PaddleButton0Pulse},
      {.name = "left Alt release gives nothing", .key = 342, .action = vantor::kRelease, .any = false},
      {.name = "Enter release is raw-less", .key = 257, .action = vantor::kRelease, .any = false},
      {.name = "a release below 256 is raw", .key = '5', .action = vantor::kRelease, .code = '5'},
  };
  for (const Case& c : cases) {
    const Delivered d = Deliver(c.key, c.mods, c.action);
    EXPECT_EQ(d.any, c.any) << c.name;
    if (c.any) {
      EXPECT_EQ(d.code, c.code) << c.name;
    }
  }
}

}  // namespace
}  // namespace kestrodyn::frontend
