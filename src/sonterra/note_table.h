// Note names to equal-tempered frequencies (C0 to B8), and the note words of song texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kestrodyn::sonterra {

class NoteTable {
 public:
  // 0-11 for a name in the sharp or flat list (exact case), else -1.
  static int NoteIndex(std::string_view note);
  // The caller keeps octave * 12 + note inside the table.
  static double GetValue(int octave, int note);
  // -1 for an unknown name; the octave is clamped into 0-8.
  static double Frequency(std::string_view note, int octave);

  static const std::array<std::string_view, 12> nSharps, nFlats;
  static const std::array<double, 108> nFrequencies;
};

// One note word of a song text: "C#4 V80 Ipiano P00".
class Note {
 public:
  explicit Note(std::string_view params);

  const std::string& GetNote() const { return note_; }
  void SetNote(std::string n) { note_ = std::move(n); }
  int GetOctave() const { return octave_; }
  void SetOctave(int o) { octave_ = o; }
  // -1: not given.
  double GetVolume() const { return volume_; }
  void SetVolume(double v) { volume_ = v; }
  double GetPanning() const { return panning_; }
  void SetPanning(double p) { panning_ = p; }
  // Lower case; empty for no change.
  const std::string& GetInst() const { return inst_; }

 private:
  std::string note_;
  int octave_ = 0;
  double volume_ = -1;
  double panning_ = 0;
  std::string inst_;
};

inline Note NewNote(std::string_view params) { return Note(params); }

}  // namespace kestrodyn::sonterra
