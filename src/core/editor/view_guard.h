// The screen state a full-screen view takes from its slot, given back on every way out of the view.
//
//   editor::ViewGuard guard(ent, {.metaOff = true, .monitor = true, .ignoreSpecial = true});
//   ... run the view ...                 // returns, fails or a Panic unwinds: the destructor gives it all back
//   guard.Release();                     // or earlier, where the view's own steps need the screen back
//
// Taking sets what the options name: the process-wide DisableMetaMode, the slot's monitor text layer and the
// interpreter's ignore-special flag. Giving back clears each of them, whatever it held before, as the views
// always have; a part the options left out is not touched either way.
#pragma once

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::editor {

struct ViewGuardOptions {
  bool metaOff = true;        // DisableMetaMode 1 while open, so the front end hands the view every key
  bool monitor = true;        // text output on the monitor layer while open
  bool ignoreSpecial = true;  // SetIgnoreSpecial(true) while open
};

class ViewGuard {
 public:
  ViewGuard(interfaces::Interpretable& ent, ViewGuardOptions options);
  ~ViewGuard();
  ViewGuard(const ViewGuard&) = delete;
  ViewGuard& operator=(const ViewGuard&) = delete;

  // Gives the state back now; later calls and the destructor then do nothing.
  void Release() noexcept;
  bool Held() const { return held_; }

 private:
  interfaces::Interpretable& ent_;
  ViewGuardOptions options_;
  bool held_ = true;
};

}  // namespace kestrodyn::editor
