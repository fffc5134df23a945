// The equal-tempered frequency table, note names to frequencies, and the note words of song texts.
#include "sonterra/note_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "utils/number.h"

namespace kestrodyn::sonterra {

namespace {

// 440 * 2^((i - 57) / 12), rounded to four significant digits.
std::array<double, 108> MakeFrequencies() {
  std::array<double, 108> t{};
  for (int i = 0; i < 108; i++) {
    // Index 57 is octave 4 times 12 plus 9, the A at 440; twelve steps up double the frequency.
    const double f = 440.0 * std::pow(2.0, (i - 57) / 12.0);
    // The scale leaves four digits before rounding: 261.626 has a floored logarithm of 2, so it is
    // scaled by 10 to 2616 and ends as 261.6.
    const double scale = std::pow(10.0, 3 - static_cast<int>(std::floor(std::log10(f))));
    t[static_cast<size_t>(i)] = std::round(f * scale) / scale;
  }
  return t;
}

constexpr std::string_view kHex = "0123456789ABCDEF";

// Knows upper case only, which suffices because Words has raised its text to upper case.
int HexDigit(char c) {
  const size_t i = kHex.find(c);
  return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

// The result is never empty, so Note can read words[0] unchecked. A run of blanks or tabs
// separates only once.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  // A leading run of blanks gives an empty first word, as splitting does.
  while (true) {
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') j++;
    out.emplace_back(s.substr(i, j - i));
    if (j >= s.size()) break;
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) j++;
    i = j;
    if (i >= s.size()) {
      // Trailing blanks give an empty last word, which Note skips.
      out.emplace_back();
      break;
    }
  }
  for (std::string& w : out)
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

const std::array<std::string_view, 12> NoteTable::nSharps = {"C",  "C#", "D",  "D#", "E",  "F",
                                                              "F#", "G",  "G#", "A",  "A#", "B"};
const std::array<std::string_view, 12> NoteTable::nFlats = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                             "Gb", "G",  "Ab", "A",  "Bb", "B"};
const std::array<double, 108> NoteTable::nFrequencies = MakeFrequencies();

int NoteTable::NoteIndex(std::string_view note) {
  for (int i = 0; i < 12; i++)
    if (nFlats[static_cast<size_t>(i)] == note || nSharps[static_cast<size_t>(i)] == note) return i;
  return -1;
}

// The index is not checked; the table ends at octave 8, note 11, which is 107.
double NoteTable::GetValue(int octave, int note) { return nFrequencies[static_cast<size_t>(octave * 12 + note)]; }

double NoteTable::Frequency(std::string_view note, int octave) {
  const int i = NoteIndex(note);
  // Every table entry is above 0, so -1 cannot be mistaken for a frequency.
  if (i < 0) return -1;
  return GetValue(std::clamp(octave, 0, 8), i);
}

Note::Note(std::string_view params) {
  const std::vector<std::string> words = Words(params);
  const std::string& first = words[0];
  if (!first.empty() && first != "--") {
    // The last character is the octave and the rest the name: "C#4" splits into "C#" and 4.
    const std::string name = first.substr(0, first.size() - 1);
    const int octave = utils::StrToInt(first.substr(first.size() - 1));
    // Name and octave are stored together or not at all; an unknown name leaves the note empty and
    // the octave 0.
    if (NoteTable::Frequency(name, octave) > 0) {
      note_ = name;
      octave_ = octave;
    }
  }
  for (size_t i = 1; i < words.size(); i++) {
    const std::string& w = words[i];
    if (w.empty()) continue;
    // A V or P word without its two digits is ignored.
    if (w[0] == 'V' && w.size() >= 3) {
      // Two hex digits scaled to 0-1: V80 is 128 / 255, about 0.502, and VFF is 1.
      volume_ = (HexDigit(w[1]) * 16 + HexDigit(w[2])) / 255.0;
    } else if (w[0] == 'I' && w.size() >= 2) {
      inst_ = w.substr(1);
      // Words made everything upper case, so the name is lowered again: "Ipiano" arrives as
      // "IPIANO" and is kept as "piano".
      std::transform(inst_.begin(), inst_.end(), inst_.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    } else if (w[0] == 'P' && w.size() >= 3) {
      // 80 is the centre: P80 gives 0, P00 about -0.502 and PFF about 0.498.
      panning_ = (HexDigit(w[1]) * 16 + HexDigit(w[2]) - 128) / 255.0;
    }
  }
}

}  // namespace kestrodyn::sonterra
