// The headless slot runner behind kd_slot_script: a real producer and slot 0 on a stepping clock, fed a script
// through the key buffer as a user types, and read back as text rows.
//
//   auto steps = SlotScript::Parse(text);          // typed lines, "!keys E081 59", "!type A", "!word 0x300",
//                                                  // "!state save", "!state restore old.frz",
//                                                  // "!file big.lgo 17000000", "!fifo p.dsk", "!nobanner",
//                                                  // and the lines between "!paste" and "!end" put on
//                                                  // the clipboard and pasted; "!# ..." lines are comments
//
// "!keys" takes key codes in hexadecimal or by their names in core/memory/key_codes.h ("!keys CtrlShiftV 0D",
// "!keys Left Left Delete", "!keys PadStickUp"), CtrlShiftA to CtrlShiftZ for Shift+Control with a letter. A name
// is read before a number: F2 is the key F2, the code 0xF2 is written 0F2.
//   SlotScript run({.dialect = "fp"});
//   Error e = run.Start();                         // slot 0 at its prompt, in the dialect
//   for (const auto& s : *steps) if ((e = run.Run(s))) break;
//   e = run.Finish();                              // back at the prompt; slot 0's task ended
//   std::string out = run.Output() + run.Rows();   // the words asked for, then every row shown
//
// A line typed at the prompt goes into the key buffer at once; any other key is put in the buffer and taken by the slot
// before the next goes in, as a program reading keys one by one expects. After each line the runner waits until the
// slot is back at its prompt, at most kCap of the slot's own time on the injected clock (a program waiting for INPUT
// gets its answer from the next line once that passes); time moves on by itself while the slot waits on something
// outside the clock, such as a service's reply, but not while it computes or waits for the host to give it a processor,
// however slow the host, and the sleeps of the process's other tasks are not the slot's.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/step_clock.h"

namespace kestrodyn::core {
class Producer;
}
namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::testing {

class SlotScript {
 public:
  struct Options {
    std::string dialect = "fp";  // fp, int, shell or logo
    std::string home{};          // the user's home; "" makes a temporary one, removed at the end
    std::string service{};       // "host:port" of the network service; "" for none
  };
  struct Step {
    enum Kind { Type, Word, SaveState, RestoreState, File, Fifo, NoBanner } kind = Type;
    std::u32string keys{};  // typed, Return included for a line
    std::string text{};     // the script's own line, for messages and the word's output
    int64_t address = 0;  // the word's, or the file's size
    std::string name{};   // the file's, in the user folder (a restore's, when it names one)
    bool paste = false;
    std::string clipboard{};  // a paste's text, on the clipboard while its keys are typed
  };
  static constexpr const char* kDialects[] = {"fp", "int", "shell", "logo"};
  // Every wait for the slot, on the injected clock.
  static constexpr std::chrono::seconds kCap{60};
  // A slot that stops its clock as well (a hang) fails once the process's other tasks have used this much
  // processor time meanwhile: a busy host slows a slot down, it does not use its processor time up.
  static constexpr std::chrono::seconds kBusyBound{120};

  // The script's lines as steps; an error names the first bad line.
  static Result<std::vector<Step>> Parse(const std::string& script);

  explicit SlotScript(Options options);
  ~SlotScript();
  SlotScript(const SlotScript&) = delete;
  SlotScript& operator=(const SlotScript&) = delete;

  // Builds the slot and brings it to the dialect's prompt.
  Error Start();
  // Types a line or keys, waits for the prompt; reads a word; makes a file of zeros (sparse) or a named pipe in
  // the user folder; or has Rows leave out the banner. Fails when the slot takes no key in time, or the file
  // cannot be made.
  Error Run(const Step& step);
  // Ends slot 0's task and reports whether it came back to its prompt.
  Error Finish();
  // The lines of the words read, in order.
  const std::string& Output() const { return output_; }
  // The text rows that scrolled off the top, then those on the screen, trailing blanks and blank rows at the end
  // left out; after "!nobanner", without the rows shown above the first prompt while they still lead. Call after
  // Finish.
  std::string Rows();
  // The slot's producer and memory map, for a test that works on the slot beside the script's steps.
  core::Producer& SlotProducer() { return *producer_; }
  memory::MemoryMap& Memory() { return *mm_; }

  // What the slot showed; the runner's own.
  struct Screen;

 private:
  // Until done, at most kCap of the slot's own time on the injected clock (what its task sleeps, and what the
  // runner moves on while it waits outside the clock); while working says the slot runs statements, or its task is
  // computing, the clock moves only as the slot sleeps on it.
  bool WaitFor(const std::function<bool()>& done, const std::function<bool()>& working = {});
  // Whether the slot's task is computing, judged over the last whole window.
  bool Computing();
  bool WaitForPrompt();
  // The rows that scrolled off, then those shown, without the blank ones at the end.
  std::vector<std::string> ShownRows();
  // At the first prompt: the rows above it.
  void KeepBanner();
  Error TypeKeys(const Step& step);
  // As the meta keys do: the state written to a file in the home, or the slot restarted from it.
  Error SaveState();
  // The name in the step's a file of the user folder; what the slot's panel shows then follows in Output.
  Error RestoreState(const Step& step);

  Options options_;
  std::string home_;
  bool ownHome_ = false;
  std::string oldDir_;
  std::string output_;
  // The slot was idle at its prompt after the last step.
  bool atPrompt_ = false;
  std::vector<std::string> banner_;  // the rows above the first prompt
  bool dropBanner_ = false;
  StepClock clock_;  // watching the slot's task once a probe has run there
  std::chrono::nanoseconds stalled_{0};  // moved on while the slot waited on something outside the clock
  std::shared_ptr<Screen> screen_;
  // Whether the slot's task had host time in the last window of the runner's judgement, and where that window began.
  bool computing_ = false;
  int64_t cpuFrom_ = -1;
  std::chrono::steady_clock::time_point windowFrom_{};
  std::unique_ptr<memory::MemoryMap> mm_;
  std::shared_ptr<core::Producer> producer_;
};

}  // namespace kestrodyn::testing
