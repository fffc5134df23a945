// Meta sequences: a trigger key (Shift+Control with a letter) followed by one or two characters
// runs a command on the selected slot: Shift+Control+S then "3" saves its state into save place 3.
// A sequence runs once complete, after a pause of a second, or when a key outside its set comes.
//
//   meta.StartMetaMode(Digits(), 1000, 0xE083, 2);   // the key handler, on a trigger
//   meta.Collect(code);                              // every key while Active()
//   meta.CheckMetaMode();                            // every drawn frame
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "frontend/front_end_host.h"

namespace kestrodyn::frontend {

struct InputContext;

struct MetaInputClosure {
  std::vector<char32_t> ValidChars;
  int64_t Delay = 0;  // ns
  int MaxChars = 0;
};

// A trigger's accepted characters and the most codes its collection holds, the trigger included.
struct MetaTrigger {
  int32_t code;
  std::u32string chars;
  int most;
};
// The trigger of a code, or none.
const MetaTrigger* FindMetaTrigger(int32_t code);

bool inRunes(const std::vector<char32_t>& list, char32_t ch);

// "Kestrodyn/Saves/<disk name>/kestrodyn<place - 1>.frz" under the user folder, from a pure-boot
// volume path ("" for none).
std::string SaveStatePath(const std::string& volume, int place);
// Loads the save state the slot's next restart was asked to load (PureBootRestoreState), clears
// the request and applies the state; nothing to do is no error. The slot task's restart calls it.
Error ApplyRestoreState(interfaces::Interpretable& ent);

class MetaMode {
 public:
  explicit MetaMode(InputContext& ctx) : ctx_(ctx) {}

  void StartMetaMode(const std::vector<char32_t>& valid, int64_t delayMs, int32_t trigger, int most);
  std::vector<int32_t> EndMetaMode();
  void CheckMetaMode();
  // One key while a sequence is being collected.
  void Collect(int32_t code);
  void ProcessCollected();
  std::string GetVideoMode(int slot);

  bool Active() const { return inMeta; }
  // Shows the text on the slot's panel (the selected slot's by default), hidden again 3 s later.
  void Show(const std::string& text, int slot = -1);

 private:
  void Run(int32_t trigger, int n, const std::string& arg);
  void SaveState(int n);
  void RestoreState(int n);
  void Recording(const std::string& arg);

  InputContext& ctx_;
  bool inMeta = false;
  std::vector<int32_t> collected;
  int64_t metaStart = 0;
  MetaInputClosure closure;
  // A restore asked for and not yet seen done: its slot, save place and file.
  struct PendingRestore {
    int slot = -1, place = 0;
    std::string file;
  } restoring_;
};

}  // namespace kestrodyn::frontend
