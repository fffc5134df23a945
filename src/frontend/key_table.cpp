// The key table as data: single rows in building order, and the letter and digit families.
#include "frontend/key_table.h"

#include <GLFW/glfw3.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/memory/key_codes.h"

namespace kestrodyn::frontend {

namespace {

using vantor::Action;
using vantor::KeyState;

// Builds the table that turns a key and its modifiers into a key code. SetupKeymapper starts from
// the toolkit's default rows and appends, in a fixed order, the constant tables and the letter,
// digit and punctuation families. Builder does the appending and expands each compact row into the
// KeyState form the toolkit reads. Some combinations, such as Control with a letter, are added
// twice with the same code.
constexpr int S = vantor::kModShift;
constexpr int C = vantor::kModControl;
constexpr int A = vantor::kModAlt;

// Which actions a row applies to.
enum Acts : uint8_t { kP = 1, kPR = 3, kPRel = 5 };

// The modifiers are matched exactly, so a key needs one row for each combination: Left has
// separate rows for none, Shift, Alt, Shift+Alt and Control+Alt.
struct Row {
  int key;
  int mod;
  Acts acts;
  int32_t code;
};

// Shift+Control with Enter ... Control+F2.
constexpr Row kSingles[] = {
    {GLFW_KEY_ENTER, S | C, kP, memory::key::CtrlShiftReturn},
    {GLFW_KEY_SPACE, S | C, kPR, memory::key::Pause},
    {GLFW_KEY_EQUAL, S | C, kP, memory::key::VolumeUp},
    {GLFW_KEY_MINUS, S | C, kP, memory::key::VolumeDown},
    {GLFW_KEY_LEFT_BRACKET, S | C, kPRel, memory::key::PlaybackBack},
    {GLFW_KEY_RIGHT_BRACKET, S | C, kPRel, memory::key::PlaybackForward},
    {GLFW_KEY_BACKSPACE, S | C, kPR, memory::key::SlotReset},
    {GLFW_KEY_BACKSPACE, C, kPR, memory::key::ProcessorBreak},
    {GLFW_KEY_GRAVE_ACCENT, S | C, kPR, memory::key::SlotInterrupt},
    {GLFW_KEY_SPACE, C, kPR, memory::key::ControlSpace},
    {GLFW_KEY_1, C, kPR, memory::key::ControlDigit + 0},
    {GLFW_KEY_2, C, kPR, memory::key::ControlDigit + 1},
    {GLFW_KEY_3, C, kPR, memory::key::ControlDigit + 2},
    {GLFW_KEY_4, C, kPR, memory::key::ControlDigit + 3},
    {GLFW_KEY_5, C, kPR, memory::key::ControlDigit + 4},
    {GLFW_KEY_6, C, kPR, memory::key::ControlDigit + 5},
    {GLFW_KEY_7, C, kPR, memory::key::ControlDigit + 6},
    {GLFW_KEY_8, C, kPR, memory::key::ControlDigit + 7},
    {GLFW_KEY_UP, S, kPR, memory::key::PageUp},
    {GLFW_KEY_DOWN, S, kPR, memory::key::PageDown},
    {GLFW_KEY_TAB, 0, kPR, memory::key::Tab},
    {GLFW_KEY_LEFT, S, kPR, memory::key::ShiftLeft},
    {GLFW_KEY_RIGHT, S, kPR, memory::key::ShiftRight},
    {GLFW_KEY_LEFT_BRACKET, C, kP, memory::key::PaddleTimingUp},
    {GLFW_KEY_RIGHT_BRACKET, C, kP, memory::key::PaddleTimingDown},
    {GLFW_KEY_F2, 0, kPR, memory::key::F2},
    {GLFW_KEY_F5, 0, kPR, memory::key::F5},
    {GLFW_KEY_F6, 0, kPR, memory::key::F5 + 1},
    {GLFW_KEY_F3, 0, kPR, memory::key::F3},
    {GLFW_KEY_F7, 0, kPR, memory::key::F5 + 2},
    {GLFW_KEY_F8, 0, kPR, memory::key::F5 + 3},
    {GLFW_KEY_F9, 0, kPR, memory::key::F9},
    {GLFW_KEY_F, A, kPR, memory::key::AltF},
    {GLFW_KEY_T, A, kPR, memory::key::AltT},
    {GLFW_KEY_SPACE, C | A, kPR, memory::key::CtrlAltSpace},
    {GLFW_KEY_DOWN, 0, kPR, memory::key::Down},
    {GLFW_KEY_UP, 0, kPR, memory::key::Up},
    {GLFW_KEY_LEFT, 0, kPR, memory::key::Left},
    {GLFW_KEY_RIGHT, 0, kPR, memory::key::Right},
    {GLFW_KEY_PAGE_DOWN, 0, kPR, memory::key::PageDown},
    {GLFW_KEY_PAGE_UP, 0, kPR, memory::key::PageUp},
    {GLFW_KEY_HOME, 0, kPR, memory::key::Home},
    {GLFW_KEY_END, 0, kPR, memory::key::End},
    {GLFW_KEY_INSERT, S, kPR, memory::key::ShiftInsert},
    {GLFW_KEY_INSERT, 0, kPR, memory::key::Insert},
    {GLFW_KEY_DELETE, 0, kPR, memory::key::Delete},
    {GLFW_KEY_ESCAPE, S, kPR, memory::key::ShiftEscape},
    {GLFW_KEY_F1, C, kP, memory::key::PaddleTimingUp},
    {GLFW_KEY_F2, C, kP, memory::key::PaddleTimingDown},
};

// In keyboard order, so an index here is a position and not the digit: key 1 has index 0 and key 0
// has index 9. Shift+Control+1 therefore selects slot 0, and Shift+Control+0 slot 9.
// kShiftedDigits must keep the same order.
constexpr int kDigits[] = {GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3, GLFW_KEY_4, GLFW_KEY_5,
                           GLFW_KEY_6, GLFW_KEY_7, GLFW_KEY_8, GLFW_KEY_9, GLFW_KEY_0};

// The keypad's operator keys and what they type.
constexpr Row kKeypad[] = {
    {GLFW_KEY_KP_ENTER, 0, kPR, memory::key::Return}, {GLFW_KEY_KP_ADD, 0, kPR, '+'},
    {GLFW_KEY_KP_SUBTRACT, 0, kPR, '-'},      {GLFW_KEY_KP_MULTIPLY, 0, kPR, '*'},
    {GLFW_KEY_KP_DIVIDE, 0, kPR, '/'},        {GLFW_KEY_KP_DECIMAL, 0, kPR, '.'},
    {GLFW_KEY_KP_EQUAL, 0, kPR, '='},
};

// Caps Lock ... Control+Alt with Page Up.
constexpr Row kLaterSingles[] = {
    {GLFW_KEY_CAPS_LOCK, 0, kP, memory::key::CapsLock},
    // Shift with digits and punctuation: the US layout's shifted characters.
    {GLFW_KEY_1, S, kPR, '!'},
    {GLFW_KEY_2, S, kPR, '@'},
    {GLFW_KEY_3, S, kPR, '#'},
    {GLFW_KEY_4, S, kPR, '$'},
    {GLFW_KEY_5, S, kPR, '%'},
    {GLFW_KEY_6, S, kPR, '^'},
    {GLFW_KEY_7, S, kPR, '&'},
    {GLFW_KEY_8, S, kPR, '*'},
    {GLFW_KEY_9, S, kPR, '('},
    {GLFW_KEY_0, S, kPR, ')'},
    {GLFW_KEY_GRAVE_ACCENT, S, kPR, '~'},
    {GLFW_KEY_PERIOD, S, kPR, '>'},
    {GLFW_KEY_COMMA, S, kPR, '<'},
    {GLFW_KEY_SLASH, S, kPR, '?'},
    {GLFW_KEY_SEMICOLON, S, kPR, ':'},
    {GLFW_KEY_APOSTROPHE, S, kPR, '"'},
    {GLFW_KEY_LEFT_BRACKET, S, kPR, '{'},
    {GLFW_KEY_RIGHT_BRACKET, S, kPR, '}'},
    {GLFW_KEY_BACKSLASH, S, kPR, '|'},
    {GLFW_KEY_MINUS, S, kPR, '_'},
    {GLFW_KEY_EQUAL, S, kPR, '+'},
    {GLFW_KEY_LEFT, A, kPR, memory::key::OrbitLeft},
    {GLFW_KEY_RIGHT, A, kPR, memory::key::OrbitRight},
    {GLFW_KEY_UP, A, kPR, memory::key::OrbitUp},
    {GLFW_KEY_DOWN, A, kPR, memory::key::OrbitDown},
    {GLFW_KEY_HOME, A, kPR, memory::key::CameraReset},
    {GLFW_KEY_LEFT, S | A, kPR, memory::key::RollLeft},
    {GLFW_KEY_RIGHT, S | A, kPR, memory::key::RollRight},
    {GLFW_KEY_UP, S | A, kPR, memory::key::ZoomIn},
    {GLFW_KEY_DOWN, S | A, kPR, memory::key::ZoomOut},
    {GLFW_KEY_END, C | A, kP, memory::key::EndRemoteSessions},
    {GLFW_KEY_ESCAPE, 0, kPR, memory::key::Escape},
    {GLFW_KEY_ENTER, 0, kPR, memory::key::Return},
    {GLFW_KEY_ENTER, A, kP, memory::key::FullScreen},
    {GLFW_KEY_BACKSPACE, 0, kPR, memory::key::Backspace},
    {GLFW_KEY_BACKSPACE, S, kPR, memory::key::Backspace},
    {GLFW_KEY_LEFT, C | A, kP, memory::key::StrafeLeft},
    {GLFW_KEY_RIGHT, C | A, kP, memory::key::StrafeRight},
    {GLFW_KEY_UP, C | A, kP, memory::key::Ascend},
    {GLFW_KEY_DOWN, C | A, kP, memory::key::Descend},
    {GLFW_KEY_PAGE_UP, C | A, kP, memory::key::ShiftEscape},
};

// Punctuation keys with their unshifted and shifted characters, for the extended codes.
struct Punct {
  // One entry gives two rows: Control+Alt uses the plain character and Shift+Control+Alt the
  // shifted one.
  int key;
  char plain, shifted;
};
// Added to the extended base, '[' (0x5B) gives 0x45B and '~' (0x7E) gives 0x47E, the top of the
// extended range.
constexpr Punct kPunct[] = {
    {GLFW_KEY_LEFT_BRACKET, '[', '{'}, {GLFW_KEY_RIGHT_BRACKET, ']', '}'}, {GLFW_KEY_BACKSLASH, '\\', '|'},
    {GLFW_KEY_GRAVE_ACCENT, '`', '~'}, {GLFW_KEY_MINUS, '-', '_'},         {GLFW_KEY_EQUAL, '=', '+'},
    {GLFW_KEY_SEMICOLON, ';', ':'},    {GLFW_KEY_APOSTROPHE, '\'', '"'},   {GLFW_KEY_SLASH, '/', '?'},
    {GLFW_KEY_COMMA, ',', '<'},        {GLFW_KEY_PERIOD, '.', '>'},
};
// The digits 1-9, 0 with Shift on a US layout.
constexpr char kShiftedDigits[] = {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};

// Keeps a reference to the caller's map, so the map must outlive it. Rows are only appended, and
// nothing checks for a combination already present.
class Builder {
 public:
  explicit Builder(vantor::KeyTranslationMap& m) : m_(m) {}
  void Add(int key, int mod, Acts acts, int32_t code) {
    // Each row applies to a press; the other two bits of acts add to that. kPR is 3, which has bit
    // 2 and adds repeat, and kPRel is 5, which has bit 4 and adds release.
    std::vector<Action> states = {vantor::kPress};
    if (acts & 2) states.push_back(vantor::kRepeat);
    if (acts & 4) states.push_back(vantor::kRelease);
    m_.Rows.push_back(KeyState{.Key = key, .Modifier = mod, .States = std::move(states), .Mapping = code});
  }
  void Add(const Row& r) { Add(r.key, r.mod, r.acts, r.code); }
  // The array size is deduced from the argument, so a table can gain rows without a count to keep
  // in step.
  template <size_t N>
  void Add(const Row (&rows)[N]) {
    for (const Row& r : rows) Add(r);
  }
  // Relies on the toolkit numbering A to Z without gaps; first is the code for A. With first at 1,
  // C gives 3, the break code.
  void Letters(int mod, int32_t first) {
    for (int l = 0; l < 26; ++l) Add(GLFW_KEY_A + l, mod, kPR, first + l);
  }

 private:
  vantor::KeyTranslationMap& m_;
};

}  // namespace

// The header gives the total number of rows, so adding or removing one here means changing that
// figure too.
vantor::KeyTranslationMap SetupKeymapper() {
  vantor::KeyTranslationMap m = vantor::NewDefaultMapper();
  Builder b(m);
  b.Add(kSingles);
  for (int l = 0; l < 26; ++l) {
    // Shift picks the capital: A gives 0x441 with Shift and 0x461 without.
    b.Add(GLFW_KEY_A + l, S | C | A, kPR, memory::key::Extended + 'A' + l);
    b.Add(GLFW_KEY_A + l, C | A, kPR, memory::key::Extended + 'a' + l);
  }
  // Here d is the digit itself, because the key constants for 0 to 9 are consecutive:
  // Control+Alt+5 gives 0x435. The later loops use d as an index into kDigits.
  for (int d = 0; d < 10; ++d) b.Add(GLFW_KEY_0 + d, C | A, kPR, memory::key::Extended + '0' + d);
  // Only the unmodified keypad is mapped, and its digits give the same codes as typed digits.
  for (int d = 0; d < 10; ++d) b.Add(GLFW_KEY_KP_0 + d, 0, kPR, '0' + d);
  b.Add(kKeypad);
  b.Letters(C, 1);
  // The plain key gives the capital and Shift the small letter, the reverse of an ordinary
  // keyboard. Exchanging the two bases would flip the case of typed letters.
  b.Letters(0, 'A');
  b.Letters(S, 'a');
  // Adds the same 26 rows as the first Control pass; both passes are counted in the header's
  // total.
  b.Letters(C, 1);
  // The code is the base plus the letter's distance from A, so Shift+Control+C gives the base plus
  // 2.
  b.Letters(S | C, memory::key::CtrlShiftA);
  b.Add(kLaterSingles);
  for (const Punct& p : kPunct) b.Add(p.key, C | A, kPR, memory::key::Extended + p.plain);
  // Key 1 pairs with '!' (0x21) and gives 0x421, the bottom of the extended range.
  for (int d = 0; d < 10; ++d) b.Add(kDigits[d], S | C | A, kPR, memory::key::Extended + kShiftedDigits[d]);
  for (const Punct& p : kPunct) b.Add(p.key, S | C | A, kPR, memory::key::Extended + p.shifted);
  // Only keys 1 to 8 take part. The codes equal those of the Control rows in kSingles, which also
  // cover repeat.
  for (int d = 0; d < 8; ++d) b.Add(kDigits[d], C, kP, memory::key::ControlDigit + d);
  // Mapped for press alone, so holding the keys does not select the slot again and again.
  for (int d = 0; d < 10; ++d) b.Add(kDigits[d], S | C, kP, memory::key::SelectSlot + d);
  for (int d = 0; d < 8; ++d) b.Add(kDigits[d], A, kP, memory::key::AltDigit + d);
  // Depending on the platform, an event for the Alt key itself may or may not carry the Alt
  // modifier, so both forms are mapped. With one of them missing, the paddle buttons could fail on
  // some systems.
  for (int mod : {A, 0}) {
    b.Add(GLFW_KEY_LEFT_ALT, mod, kPRel, memory::key::PaddleButton0Pulse);
    b.Add(GLFW_KEY_RIGHT_ALT, mod, kPRel, memory::key::PaddleButton1Pulse);
  }
  return m;
}

}  // namespace kestrodyn::frontend
