// Tracker-style songs: instruments, tracks of note lines, patterns of tracks side by side, an order of patterns.
//
// Usage: NewSong(sampleRate) then LoadString(text) (or Load / LoadReader);
// the mixer pulls PullSampleStereo once per output frame while the song plays.
// Song time is counted in pulled samples, so a line lasts Speed milliseconds
// of output whoever pulls. Control tasks (Start, Stop, the setters) and the
// line step on the audio thread share one small lock, taken only when a line
// is due, never per sample.
#pragma once

#include <array>
#include <atomic>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "sonterra/instrument.h"
#include "sonterra/note_table.h"
#include "sonterra/relaxed.h"

namespace kestrodyn::sonterra {

class Voice;

using Band = std::map<std::string, std::shared_ptr<const Instrument>>;
using AliasMap = std::map<std::string, std::string>;

class Track {
 public:
  Track(const Band* orchestra, const AliasMap* aliases) : Orchestra(orchestra), Aliases(aliases) {}
  void Add(std::string_view noteLine);
  void PlayNote(InstrumentPack& pack, Voice* voice);
  bool HasNotes() const { return NoteCount > 0 && (NoteIndex < NoteCount || Looping); }
  int GetNoteCount() const { return NoteCount; }
  void SetNoteCount(int n) { NoteCount = n; }

  std::string Instrument;
  std::vector<Note> Notes;
  int NoteIndex = 0;
  int NoteCount = 0;
  const Band* Orchestra;
  const AliasMap* Aliases;
  bool Looping = false;
};

struct Pattern {
  std::string Name;
  std::vector<std::shared_ptr<Track>> Tracks;
  void Add(std::shared_ptr<Track> t) { Tracks.push_back(std::move(t)); }
  std::shared_ptr<Track> Get(int i) const {
    return i >= 0 && static_cast<size_t>(i) < Tracks.size() ? Tracks[static_cast<size_t>(i)] : nullptr;
  }
  int Size() const { return static_cast<int>(Tracks.size()); }
};

class Song {
 public:
  static constexpr int numVOICES = InstrumentPack::numVOICES;

  explicit Song(int sampleRate);
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;

  Error Load(const std::string& filename);
  Error LoadReader(std::istream& in);
  // Adds to what the song holds; what was defined before an error stays.
  Error LoadString(std::string_view s);

  void Start();
  void Play() { Start(); }
  void Stop();
  void Pause() { Playing = false; }
  void Resume() { Playing = true; }

  // Audio side: one frame each.
  float PullSampleMono();
  std::pair<float, float> PullSampleStereo();
  float GetMonoAmplitude();
  std::pair<float, float> GetPannedAmplitude();

  bool IsPlaying() const { return Playing; }
  void SetPlaying(bool on) { Playing = on; }
  int64_t GetSpeed() const { return Speed; }
  void SetSpeed(int64_t ms) { Speed = ms; }
  int GetPatternLength() const { return PatternLength; }
  int GetPatternIndex();
  void SetPatternIndex(int i);
  int GetNoteIndex();
  void SetNoteIndex(int i);
  std::vector<std::string> GetOrder();
  // The name of the pattern being played; empty for none.
  std::string GetCurrentSongPattern();
  bool HasTrack(const std::string& name);
  std::shared_ptr<const Instrument> GetInstrument(const std::string& name);
  std::string GetAlias(const std::string& alias);
  Voice& GetVoice(int i) { return *WaveVoice[static_cast<size_t>(i)]; }

 private:
  void Tick();
  void PlayLine();
  void StartLocked(bool playing);
  int64_t NowMs() const;

  std::mutex mutex_;  // everything below but the voices and the relaxed words
  Relaxed<int64_t> Speed{250};
  Relaxed<int64_t> NextNote{0};
  std::array<std::shared_ptr<Voice>, numVOICES> WaveVoice;
  Band band_;
  AliasMap Alias;
  std::map<std::string, std::shared_ptr<Pattern>> Patterns;
  int NoteIndex = 0;
  std::shared_ptr<Pattern> CurrentSongPattern;
  std::map<std::string, std::shared_ptr<Track>> Tracks;
  std::vector<std::string> Order;
  Relaxed<bool> Playing{true};
  int PatternIndex = -1;
  bool Looping = false;
  Relaxed<int> PatternLength{64};
  int sampleRate_;
  int64_t samples_ = 0;  // audio thread: frames pulled, the song's clock
};

// Voices at sampleRate; a file name of "" loads nothing.
Result<std::shared_ptr<Song>> NewSong(const std::string& filename, int sampleRate);

}  // namespace kestrodyn::sonterra
